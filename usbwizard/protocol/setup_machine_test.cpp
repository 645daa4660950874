/*
 * Runs the setup conversations against a fake USB printer and a fake clock, so minutes of pauses
 * are counted instead of waited. A test shapes the printer's wireless behaviour, calls the machine
 * or its controller, and then checks the returned status, the objects written, the commands
 * received and the recorded sleeps. Scanning comes first, then the setting retries and refusals,
 * and last the cases where nothing may be sent or a key must stay out of the logs.
 */
#include "usbwizard/protocol/setup_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/log.h"
#include "sim/fake/fake_usb.h"
#include "usbwizard/protocol/setup_machine_controller.h"
#include "usbwizard/protocol/wireless_jobs.h"

namespace vt {
namespace {

using namespace std::chrono_literals;
using sim::USBPrinter;
using sim::WirelessDialect;

// Each test starts with one printer attached. Tests that loop over cases call replacePrinter so
// that writes and settings of one case do not reach the next. The clock and the pauses list are
// not reset by it, so later counts are taken as differences.
class SetupMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { replacePrinter(); }
  // A new machine in place of the one attached.
  void replacePrinter() {
    // SetUp calls this with no printer yet. Afterwards the old one has to go first, or two
    // machines would be attached at once.
    if (printer) usb.detach(printer);
    printer = std::make_shared<USBPrinter>();
    // The second name holds a comma and a letter outside ASCII, so a scan that mishandles either
    // loses or garbles that record.
    printer->wireless.accessPoints = {
        {"Home", 1, 6, 5, 2, 2, 3, 4, 3},
        {"caf\xc3\xa9, 2$", 1, 11, 3, 2, 2, 3, 4, 2},
        {"Office", 1, 1, 4, 3, 2, 13, 4, 3},
        {"Lobby", 1, 6, 2, 1, 1, 1, 1, 1},
    };
    printer->wireless.certificates = {{"1", "\xe8\xa8\xbc\xe6\x98\x8e"}, {"4", "client"}};
    usb.attach(printer);
  }
  // Counts sleeps of exactly this length, which keeps scan pauses (20 s), progress polls (15 s)
  // and waits for the device (1 s) apart.
  std::size_t sleepsOf(Duration d) const {
    auto sleeps = clock.sleeps();
    return static_cast<std::size_t>(std::count(sleeps.begin(), sleeps.end(), d));
  }
  // Records the pauses a machine announces, as "scan 1 20s" or "poll 1 15s".
  void recordPauses(TAVOSetupMachine& machine) {
    // The callback holds a pointer to the fixture. The machines are locals of the test bodies, so
    // they are gone before it is.
    machine.onPause = [this](TAVOSetupMachine::Pause pause, int number,
                             std::chrono::seconds length) {
      pauses.push_back(std::string(pause == TAVOSetupMachine::Pause::ScanRead ? "scan " : "poll ") +
                       std::to_string(number) + " " + std::to_string(length.count()) + "s");
    };
  }
  // Gives the values written to one object in writing order across all jobs, so the length shows
  // how many jobs wrote it and the sequence shows what a retry changed.
  std::vector<std::string> written(std::string_view object) {
    std::vector<std::string> values;
    for (const auto& [o, v] : printer->wireless.writes())
      if (o == object) values.push_back(v);
    return values;
  }

  FakeClock clock;
  sim::FakeUSB usb;
  std::shared_ptr<USBPrinter> printer;
  std::vector<std::string> pauses;
};

TEST_F(SetupMachineTest, WirelessOption) {
  TAVOSetupMachineController controller("XJ 100");
  EXPECT_EQ(controller.wifiOptionAvailable(), "1");
  // The same controller is asked again after the change, so an answer remembered from the first
  // question would fail here.
  printer->wireless.hasWirelessOption = false;
  EXPECT_EQ(controller.wifiOptionAvailable(), "0");
  EXPECT_EQ(printer->pjl.commands().back(), "@PJL DINQUIRE WLANOPTION");
}

TEST_F(SetupMachineTest, ScanWaitsForTheMachineAndReadsAListSplitOverTwoAnswers) {
  // Two pending reads and a split list call for four of the five reads the scan allows.
  printer->wireless.scanPendingReads = 2;
  printer->wireless.scanSplit = true;
  TAVOSetupMachineController controller("XJ 100");
  recordPauses(controller.setupMachine());
  std::int32_t status = -99;
  std::optional<Array> list = controller.getWirelessNetworkScanDataArray(status);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(list);
  // Two answers of -1, the first half of the list, then the whole list: four reads 20 s apart,
  // each pause announced before it.
  EXPECT_EQ(sleepsOf(20s), 4u);
  EXPECT_EQ(pauses,
            (std::vector<std::string>{"scan 1 20s", "scan 2 20s", "scan 3 20s", "scan 4 20s"}));
  // Four pauses make 80 s, so a fifth read would reach the limit.
  EXPECT_LT(clock.elapsed(), 100s);
  EXPECT_EQ(written("458845"), (std::vector<std::string>{"31-3a"}));
  const Dict& capability = *(*list)[0].asDict();
  EXPECT_EQ(capability.text("458971.2"), "00-80-92-3A-5B-7C");
  EXPECT_EQ(capability.text("Auth"), "1D047");
  EXPECT_EQ(capability.integer("459329"), 2);
  std::vector<std::string> names;
  // Element 0 is the capability record, so the search starts at 1. Certificates share the list,
  // and the LAP value tells access points from them.
  for (std::size_t i = 1; i < list->size(); ++i) {
    const Dict& r = *(*list)[i].asDict();
    if (r.text("LAP") == "VAP") names.push_back(r.text("458848.*"));
  }
  // The first answer held the first half of the lines (up to the second access point).
  EXPECT_EQ(names, (std::vector<std::string>{"Home", "caf\xc3\xa9, 2$", "Home", "caf\xc3\xa9, 2$",
                                             "Office", "Lobby"}));
  // Names begin at index 1, so with six names this is index 5, the fifth name, Office.
  const Dict& office = *(*list)[names.size() - 1].asDict();
  EXPECT_EQ(office.text("459713.*"), "13");
  const Dict& certificate = *list->back().asDict();
  // The last certificate is the fixture's client, its text given as hexadecimal bytes joined by
  // hyphens.
  EXPECT_EQ(certificate.text("459332.*"), "63-6c-69-65-6e-74");
}

TEST_F(SetupMachineTest, ANetworkNameThatIsNotUTF8DoesNotLoseTheScan) {
  // The byte e9 followed by a space is not valid UTF-8. The record sits between good ones to show
  // that the neighbours on both sides survive.
  printer->wireless.accessPoints.insert(printer->wireless.accessPoints.begin() + 1,
                                        {"Caf\xe9 Latin-1", 1, 6, 5, 2, 2, 3, 4, 3});
  TAVOSetupMachineController controller("XJ 100");
  std::int32_t status = -99;
  std::optional<Array> list = controller.getWirelessNetworkScanDataArray(status);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(list);
  std::vector<std::string> names;
  for (std::size_t i = 1; i < list->size(); ++i) {
    const Dict& r = *(*list)[i].asDict();
    if (r.text("LAP") == "VAP") names.push_back(r.text("458848.*"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Home", "caf\xc3\xa9, 2$", "Office", "Lobby"}));
}

TEST_F(SetupMachineTest, AnAnswerLongerThanAReadKeepsOnlyItsWholeRecords) {
  printer->wireless.accessPoints.clear();
  // So many networks make the answer longer than one read. Its pieces then never number count + 2,
  // and the scan makes all five reads before parsing what it gathered.
  for (int i = 0; i < 300; ++i) {
    printer->wireless.accessPoints.push_back(
        {"Net-" + std::to_string(1000 + i), 1, 6, 5, 2, 2, 3, 4, 3});
  }
  TAVOSetupMachineController controller("XJ 100");
  std::int32_t status = -99;
  std::optional<Array> list = controller.getWirelessNetworkScanDataArray(status);
  ASSERT_TRUE(list);
  // The networks whose line ends within the one read the wizard takes of each answer.
  std::string answer(kTAVOScanResultCommand);  // the echo, with its line end
  // The expected names are worked out from the fake's own answer rather than written down, so the
  // test follows the read size if that changes.
  std::set<std::string> fit;
  std::optional<std::vector<std::string>> lines = printer->wireless.answer("@PJL INFO AVAILABLEWLAN");
  ASSERT_TRUE(lines);
  for (const std::string& line : *lines) {
    answer += line + "\r\n";
    // The CR LF is added before the comparison, so a line fits only if its end is inside the read
    // too. The name lies between the comma at index 3 and the next one: for Net-1000 that comma is
    // at 12, and 12 - 4 gives 8 characters.
    if (answer.size() <= TAVOUSBCommunicatorController::kReadBufferSize && line.starts_with("VAP,"))
      fit.insert(line.substr(4, line.find(',', 4) - 4));
  }
  // Both bounds guard the test itself: a read must hold a good number of networks, yet not all of
  // them, or nothing would be cut.
  ASSERT_GT(fit.size(), 50u);
  ASSERT_LT(fit.size(), 300u);
  // Every read showed the same first part of the answer; none of its records is cut.
  std::set<std::string> listed;
  for (std::size_t i = 1; i < list->size(); ++i) {
    const Dict& r = *(*list)[i].asDict();
    EXPECT_EQ(r.text("LAP"), "VAP");
    // A cut record could keep its name and lose later columns, so a column is checked as well as
    // the name.
    EXPECT_EQ(r.text("459884.*"), "3") << r.text("458848.*");
    listed.insert(r.text("458848.*"));
  }
  // Sets are compared because the repeated reads list each network more than once.
  EXPECT_EQ(listed, fit);
}

TEST_F(SetupMachineTest, ACutRecordAtTheEndOfAPayloadIsDropped) {
  // A form feed or nothing after the last CR LF is a proper end. A lone CR is not a line end, so
  // the record before it goes as well. A text without any CR LF, such as 12, is kept whole.
  struct Case {
    std::string payload, kept;
  } cases[] = {
      {"3\r\nLAP,a\r\nVAP,x\r\nVAP,y\r\n\f", "3\r\nLAP,a\r\nVAP,x\r\nVAP,y\r\n\f"},
      {"3\r\nLAP,a\r\nVAP,x\r\n", "3\r\nLAP,a\r\nVAP,x\r\n"},
      {"3\r\nLAP,a\r\nVAP,x\r\nVAP,Ne", "3\r\nLAP,a\r\nVAP,x\r\n"},
      {"3\r\nLAP,a\r\nVAP,x\r", "3\r\nLAP,a\r\n"},
      {"-1\r\n\f", "-1\r\n\f"},
      {"12", "12"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TAVOSetupMachine::withoutCutRecord(c.payload), c.kept) << c.payload;
}

TEST_F(SetupMachineTest, ScanEndsWithoutNetworks) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // Expected number of 20 second pauses, which equals the reads because one comes before each.
    std::size_t reads;
  };
  // Nine pending reads exceed the five the scan makes, so that machine never gets to its list. The
  // other two cases end at the first read.
  for (const Case& c : std::vector<Case>{
           {"machine reports failure", [&] { printer->wireless.scanFails = true; }, 1},
           {"never finished", [&] { printer->wireless.scanPendingReads = 9; }, 5},
           {"no answer", [&] { printer->pjl.silent = true; }, 1},
       }) {
    // The new printer must come before arrange, since the lambdas change whichever printer the
    // fixture holds when they run.
    replacePrinter();
    c.arrange();
    TAVOSetupMachine machine("XJ 100");
    // The clock keeps the sleeps of earlier cases, so only the difference belongs to this one.
    std::size_t before = sleepsOf(20s);
    std::int32_t status = -99;
    std::optional<Array> list = machine.getWirelessNetworkScanDataArray(status);
    EXPECT_EQ(sleepsOf(20s) - before, c.reads) << c.name;
    if (c.reads == 5) {
      // Five answers of -1: only the capability record remains.
      ASSERT_TRUE(list) << c.name;
      EXPECT_EQ(list->size(), 1u);
    } else {
      EXPECT_FALSE(list) << c.name;
    }
  }
}

TEST_F(SetupMachineTest, ScanWaitsFifteenSecondsForAMachineNotYetThere) {
  usb.detach(printer);
  TAVOSetupMachine machine("XJ 100");
  LogCapture log;
  std::int32_t status = 0;
  EXPECT_FALSE(machine.getWirelessNetworkScanDataArray(status));
  // 7 is the not-found status, set before any scan job is sent.
  EXPECT_EQ(status, 7);
  EXPECT_EQ(sleepsOf(1s), 15u);
  EXPECT_TRUE(log.contains("! Wating device timeout"));
}

// Settings as the simple wizard would fill them, with a pass phrase as key. Tests of WEP replace
// the key afterwards. The MAC address is there so that a test can check it is written in every
// job.
TAVOSettingInfo personal(std::int32_t authentication, std::int32_t encryption, bool mixed) {
  TAVOSettingInfo s;
  s.userSettings.ssid = "Home";
  s.userSettings.wlanMode = s.userSettings.wlanCommMode = 1;
  s.userSettings.authentication = authentication;
  s.userSettings.encryption = encryption;
  s.userSettings.isEncMixedMode = mixed;
  s.userSettings.networkKey = "correct horse battery";
  s.deviceInfo.macAddress = "00-80-92-3A-5B-7C";
  s.isSimpleWiz = true;
  return s;
}

// The retry rules against the machine's verdicts: which jobs reach it, with which methods,
// and the status that comes back.
TEST_F(SetupMachineTest, SettingRetries) {
  struct Case {
    const char* name;
    WirelessDialect::Failure failure;
    TAVOSettingInfo info;
    std::int32_t status;
    // One expected value per job, in sending order, so the length is also the expected number of
    // jobs.
    std::vector<std::string> authentications, encryptions;
    bool switchedBack;
  };
  TAVOSettingInfo wep = personal(1, 2, false);
  wep.userSettings.setWEPKey("abcde");
  // Marked advanced, which keeps the machine from being switched back to wired after the failure.
  TAVOSettingInfo advanced = personal(3, 4, true);
  advanced.isAdvanced = true;
  // Between them the cases take each way through the retry loop: no retry, the mixed mode retry
  // alone, the shared key retry alone and both in turn. The status 40 is the report code read
  // after the last refused job.
  for (const Case& c : std::vector<Case>{
           {"accepted at once",
            WirelessDialect::Failure::Never,
            personal(3, 4, true),
            0,
            {"3"},
            {"4"},
            false},
           {"AES fails, TKIP works",
            WirelessDialect::Failure::AES,
            personal(3, 4, true),
            0,
            {"3", "3"},
            {"4", "3"},
            false},
           {"open system fails, shared key works",
            WirelessDialect::Failure::OpenSystem,
            wep,
            0,
            {"1", "2"},
            {"2", "2"},
            false},
           {"mixed open network fails three times",
            WirelessDialect::Failure::Always,
            personal(1, 4, true),
            40,
            {"1", "1", "2"},
            {"4", "3", "3"},
            true},
           {"failure with a typed network name",
            WirelessDialect::Failure::Always,
            advanced,
            40,
            {"3", "3"},
            {"4", "3"},
            false},
       }) {
    replacePrinter();
    printer->wireless.failure = c.failure;
    TAVOSetupMachineController controller("XJ 100");
    // A copy, because the call changes the methods in the settings it is given and the table entry
    // is const.
    TAVOSettingInfo info = c.info;
    EXPECT_EQ(controller.setAndGetStatusWirelessNetworkSetting(info), c.status) << c.name;
    EXPECT_EQ(written("458881"), c.authentications) << c.name;
    EXPECT_EQ(written("458880"), c.encryptions) << c.name;
    EXPECT_EQ(written("458971.2"),
              std::vector<std::string>(c.authentications.size(), "00-80-92-3A-5B-7C"));
    // Each job writes 0 to this object, and the switch back to wired adds a 1 at the end. Three
    // failed jobs therefore read 0, 0, 0, 1.
    std::vector<std::string> wired(c.authentications.size(), "0");
    if (c.switchedBack) wired.push_back("1");
    EXPECT_EQ(written("459138.1"), wired) << c.name;
    EXPECT_EQ(printer->wireless.settingJobs(), static_cast<int>(c.authentications.size()));
    // The adjusted methods stay in the record.
    EXPECT_EQ(std::to_string(info.userSettings.authentication), c.authentications.back());
    EXPECT_EQ(std::to_string(info.userSettings.encryption), c.encryptions.back());
  }
}

TEST_F(SetupMachineTest, TheMachineRefusesASettingItCannotTake) {
  // Size and form are set after setWEPKey, so they override whatever it stored and no longer match
  // the key.
  TAVOSettingInfo shortKey = personal(1, 2, false);
  shortKey.userSettings.setWEPKey("abcde");
  shortKey.userSettings.wepKeySize = 2;  // named 128-bit, the key is 64-bit
  TAVOSettingInfo wrongForm = personal(1, 2, false);
  wrongForm.userSettings.setWEPKey("0123456789");
  wrongForm.userSettings.wepKeyType = 3;
  TAVOSettingInfo unknownMethod = personal(9, 4, false);
  TAVOSettingInfo unknownEncryption = personal(3, 6, false);
  TAVOSettingInfo unknownMode = personal(3, 4, false);
  unknownMode.userSettings.wlanCommMode = 3;
  for (const auto& [name, wrong] : std::vector<std::pair<const char*, TAVOSettingInfo>>{
           {"a WEP key shorter than its size", shortKey},
           {"a WEP key form the machine lacks", wrongForm},
           {"an authentication code the machine lacks", unknownMethod},
           {"an encryption code the machine lacks", unknownEncryption},
           {"a communication mode the machine lacks", unknownMode}}) {
    replacePrinter();
    TAVOSetupMachineController controller("XJ 100");
    TAVOSettingInfo info = wrong;
    // The expected status is the fake's own report code, which shows that the refusal came from
    // the machine and not from a failed send.
    EXPECT_EQ(controller.setAndGetStatusWirelessNetworkSetting(info), printer->wireless.reportCode)
        << name;
    // A refused setting must leave nothing applied, whatever status came back.
    EXPECT_FALSE(printer->wireless.takeApplied()) << name;
  }
  // The same settings with the right values are taken.
  replacePrinter();
  // Without an accepted WEP setting, a fake that refused all of them would pass the loop above.
  TAVOSetupMachineController controller("XJ 100");
  TAVOSettingInfo wep = personal(1, 2, false);
  wep.userSettings.setWEPKey("0123456789abc");
  EXPECT_EQ(controller.setAndGetStatusWirelessNetworkSetting(wep), 0);
}

TEST_F(SetupMachineTest, ProgressPollsEveryFifteenSecondsUntilTheVerdict) {
  // The verdict comes with the fifth poll, so five pauses are expected, the first of them before
  // the first poll.
  printer->wireless.settingPolls = 5;
  TAVOSetupMachine machine("XJ 100");
  recordPauses(machine);
  TAVOSettingInfo info = personal(3, 4, false);
  EXPECT_EQ(machine.setAndGetStatusWirelessNetworkSetting(info), 0);
  EXPECT_EQ(sleepsOf(15s), 5u);
  EXPECT_EQ(pauses, (std::vector<std::string>{"poll 1 15s", "poll 2 15s", "poll 3 15s",
                                              "poll 4 15s", "poll 5 15s"}));

  // A machine still working after 12 polls: the report code is read and the wired interface
  // switched back on.
  replacePrinter();
  // One more than the 12 polls a job gets, so the verdict always comes too late.
  printer->wireless.settingPolls = 13;
  TAVOSetupMachine slow("XJ 100");
  std::size_t before = sleepsOf(15s);
  // Its report code 0 is no success: the status is the unreadable-code 2.
  printer->wireless.reportCode = 0;
  // Authentication 3 without mixed mode allows no retry, so a single job uses its 12 polls, 180 s
  // in all, and the report code is read next.
  EXPECT_EQ(slow.setAndGetStatusWirelessNetworkSetting(info), 2);
  EXPECT_EQ(sleepsOf(15s) - before, 12u);
  EXPECT_EQ(written("459138.1"), (std::vector<std::string>{"0", "1"}));
}

TEST_F(SetupMachineTest, UnreachableAndNoWirelessOption) {
  TAVOSettingInfo info = personal(3, 4, false);
  printer->wireless.hasWirelessOption = false;
  TAVOSetupMachineController controller("XJ 100");
  // The setting itself comes back as -1. The controller then asks about the wireless option, and
  // the answer 0 turns it into -2.
  EXPECT_EQ(controller.setAndGetStatusWirelessNetworkSetting(info), -2);
  usb.detach(printer);
  // A detached printer cannot answer that question, so -1 stays.
  EXPECT_EQ(controller.setAndGetStatusWirelessNetworkSetting(info), -1);
}

TEST_F(SetupMachineTest, ASettingThePJLValuesCannotCarryIsNotSent) {
  LogCapture log;
  TAVOSettingInfo info = personal(1, 2, false);
  // The key holds double quotes and line ends, with a whole PJL write between them. A PJL value
  // can carry neither.
  info.userSettings.networkKey = "01234\r\n@PJL DEFAULT OBJVTNET=\"458865:12\"\r\n6789";
  info.userSettings.wepKeySize = 1;
  info.userSettings.wepKeyType = 1;
  TAVOSetupMachineController controller("XJ 100");
  EXPECT_EQ(controller.setAndGetStatusWirelessNetworkSetting(info),
            TAVOSetupMachine::kSettingNotSendable);
  EXPECT_EQ(printer->wireless.settingJobs(), 0);
  // The write spelled out inside the key must not have reached the machine as a command.
  EXPECT_TRUE(written("458865").empty());
  // Looks at the raw bytes sent, so even a part of the key in some other job would be found.
  EXPECT_EQ(printer->written().find("01234"), std::string::npos);
  EXPECT_TRUE(log.contains("! Setting not sent: a value holds a double quote or a control character"));
}

TEST_F(SetupMachineTest, AMachineThatReportsCodeMinusOneStillGetsItsWiredInterfaceBack) {
  printer->wireless.failure = WirelessDialect::Failure::Always;
  // The same number as the unreachable status, so only the answered flag can show that the machine
  // is still there.
  printer->wireless.reportCode = -1;
  TAVOSetupMachine machine("XJ 100");
  TAVOSettingInfo info = personal(3, 4, false);
  // The status is not checked, since -1 would not tell the two cases apart. The 1 written last is
  // the evidence.
  machine.setAndGetStatusWirelessNetworkSetting(info);
  EXPECT_EQ(written("459138.1"), (std::vector<std::string>{"0", "1"}));
}

TEST_F(SetupMachineTest, KeysReachOnlyTheMachine) {
  LogCapture log;
  TAVOSetupMachineController controller("XJ 100");
  TAVOSettingInfo info = personal(3, 4, false);
  // One repeated letter makes the key easy to find: each k is the byte 6b.
  info.userSettings.networkKey = std::string(40, 'k');
  EXPECT_EQ(controller.setAndGetStatusWirelessNetworkSetting(info), 0);
  const std::string keyHex = "6b-6b-6b";
  // Proves that the key travels in this form. Otherwise the searches below could find nothing
  // merely because they look for the wrong text.
  EXPECT_NE(printer->written().find(keyHex), std::string::npos);
  for (const std::string& line : printer->pjl.commands())
    EXPECT_EQ(line.find(keyHex), std::string::npos) << line;
  // The .0 suffix marks the first half of the split pre-shared key. Its command is recorded with
  // the value masked.
  EXPECT_TRUE(std::find(printer->pjl.commands().begin(), printer->pjl.commands().end(),
                        "@PJL DEFAULT OBJVTNET=458890.0 (a secret)") !=
              printer->pjl.commands().end());
  // Stricter than the check on the commands: a single 6b in the program's own log fails the test.
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("6b"), std::string::npos);
}

}  // namespace
}  // namespace vt
