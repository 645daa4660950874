#pragma once
// The chosen machine's print queue, made on the print scheduler in force once its driver package
// has installed: the record's device URI, the record's model name (the model's own name when the
// record has none), the record's location, and the PPD that the model information names.

#include <optional>

#include "foundation/value.h"
#include "platform/print_queue_setup.h"

namespace vt {

// None when the model names no PPD: its driver package brings no queue of ours, nothing is asked.
std::optional<platform::PrintQueueSetupResult> setUpDevicePrintQueue(const Dict& device,
                                                                     const Dict& model);

}  // namespace vt
