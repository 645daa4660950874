/*
 * Answers firmware requests over HTTP from the offers of the simulated machines. A posted document
 * is parsed, its model and parts are matched against the machines, and the outcome comes back both
 * as XML for the client and as a summary for the simulator's log. The matching needs no server and
 * can be called by itself.
 */
#include "sim/firmware_server.h"

#include <pugixml.hpp>
#include <sstream>

namespace vt::sim {
namespace {

// Raw format puts no indentation or line breaks between elements, so the result can be compared as
// exact text.
std::string serialised(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

}  // namespace

std::optional<FirmwareAnswer> answerFirmwareRequest(
    const std::vector<std::shared_ptr<NetworkMachine>>& machines, const std::string& request) {
  pugi::xml_document in;
  if (!in.load_buffer(request.data(), request.size())) return std::nullopt;
  // In pugixml a lookup on a missing node gives another empty node, so the one check below covers
  // a missing root as well.
  pugi::xml_node model = in.child("RequestInfo").child("ModelInfo");
  if (!model) return std::nullopt;
  std::string name = model.child_value("Name");

  pugi::xml_document out;
  pugi::xml_node declaration = out.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node response = out.append_child("ResponseInfo");
  FirmwareAnswer answer{"", name + " -> none"};
  for (const std::shared_ptr<NetworkMachine>& machine : machines) {
    const std::optional<FirmwareOfferModel>& offer = machine->firmwareOffer;
    if (!offer || machine->model() != name) continue;
    for (pugi::xml_node part : model.children("FirmInfo")) {
      std::string version = part.child_value("Version");
      // Versions are compared for inequality, not order: with 1.30 on offer, a machine at 0.90 or
      // 1.31 is offered it and one at 1.30 is not.
      if (offer->id != part.child_value("Id") || version == offer->version) continue;
      pugi::xml_node info = response.append_child("ModelInfo");
      info.append_child("Name").text() = name.c_str();
      info.append_child("Description").text() = offer->description.c_str();
      pugi::xml_node firm = info.append_child("FirmInfo");
      firm.append_child("Id").text() = offer->id.c_str();
      firm.append_child("DisplayVersion").text() = offer->version.c_str();
      firm.append_child("FirmupdateTool").append_child("Jump").text() = offer->jump.c_str();
      answer.summary =
          name + " " + offer->id + " " + version + " -> " + offer->version + " " + offer->jump;
      answer.document = serialised(out);
      // Stops at the first match, so a response holds at most one offer.
      return answer;
    }
  }
  answer.document = serialised(out);
  return answer;
}

// The handlers keep a reference to the simulator, which therefore has to outlive this server.
FirmwareServer::FirmwareServer(Simulator& simulator) {
  web_.server().Get(kFirmwareNoticePath,
                    [&simulator](const httplib::Request& request, httplib::Response& response) {
                      simulator.note("firmware GET " + request.path);
                      response.set_content("<html>notice</html>", "text/html");
                    });
  web_.server().Post(kFirmwareNoticePath,
                     [&simulator](const httplib::Request& request, httplib::Response& response) {
                       std::optional<FirmwareAnswer> answer =
                           answerFirmwareRequest(simulator.networkMachines(), request.body);
                       if (!answer) {
                         simulator.note("firmware POST " + request.path + " unreadable request");
                         response.status = 400;
                         return;
                       }
                       simulator.note("firmware POST " + request.path + " " + answer->summary);
                       response.set_content(answer->document, "text/xml");
                     });
}

}  // namespace vt::sim
