// The staged sample medium, read through `vtdiag catalog` as support staff would read it.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/process.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

const std::string kMedium = MEDIUM_PATH;

struct Output {
  ProcessResult result;
  std::string text;
};

// Runs the tool to its end; callers check the status before they trust the text.
Output vtdiag(const std::vector<std::string>& arguments) {
  Output out;
  out.result = runProcessCapturingOutput(VTDIAG_PATH, arguments, out.text);
  return out;
}

TEST(SampleMedium, CatalogModelsAndInstaller) {
  Output out = vtdiag({"catalog", kMedium});
  // Comes before the status check, since an exit status means something only for a process that
  // was not ended by a signal.
  ASSERT_TRUE(out.result.exitedNormally());
  ASSERT_EQ(out.result.exitStatus, 0);
  // The dictionaries below are pointers and references into this value, so it has to outlive them.
  auto printed = parsePlist(out.text);
  ASSERT_TRUE(printed && printed->asDict()) << out.text;
  const Dict& all = *printed->asDict();

  const Dict* catalog = all.dict("catalog");
  ASSERT_NE(catalog, nullptr);
  const Array models{"Vantrel ZX-120", "Vantrel ZX-310", "Vantrel ZX-350"};
  EXPECT_EQ(*catalog->array("contained models"), models);
  EXPECT_EQ(catalog->text("CD Model Type"), "PRINTER");
  EXPECT_EQ(catalog->integer("Interface Type"), 4);
  EXPECT_EQ(catalog->text("bonjour service type for browsing"), "_pdl-datastream._tcp.");
  EXPECT_TRUE(catalog->boolean("Support FirmUpdate Tool"));

  const Dict* described = all.dict("models");
  ASSERT_NE(described, nullptr);
  // Compares a list, so the order of the models counts as well as their names.
  EXPECT_EQ(described->keys(),
            (std::vector<std::string>{"Vantrel ZX-120", "Vantrel ZX-310", "Vantrel ZX-350"}));
  EXPECT_EQ(*described->dict("Vantrel ZX-350"),
            (Dict{{"name", "Vantrel ZX-350"},
                  {"HWK model ID", "zx350"},
                  {"support USB", true},
                  {"support Ethernet", false},
                  {"support WiFi", true},
                  {"support Bluetooth", true},
                  {"support WiFi Option", false},
                  {"PPD path", "/usr/share/ppd/vantrel/Vantrel-ZX.ppd"}}));

  const Dict* installer = all.dict("installer");
  ASSERT_NE(installer, nullptr);
  EXPECT_EQ(installer->text("SkyloomURL"), kMedium + "/Utilities/Skyloom");
  // Version parts are text and not numbers, which the maximum below needs: its BugFix is "x".
  EXPECT_EQ(*installer->dict("supportSystemMin"),
            (Dict{{"Major", "11"}, {"Minor", "0"}, {"BugFix", "0"}}));
  EXPECT_EQ(*installer->dict("supportSystemMax"),
            (Dict{{"Major", "13"}, {"Minor", "0"}, {"BugFix", "x"}}));
  // The package depends on the running OS version; when there is one, it is the staged package.
  const std::string package = kMedium + "/Drivers/vantrel-sample-driver_1.0_all.deb";
  EXPECT_TRUE(fileExists(package));
  if (installer->contains("pkgURL")) {
    EXPECT_EQ(installer->text("pkgURL"), package);
  }
  // The package installs the PPD that each model names.
  std::string contents;
  // Needs dpkg-deb on the machine that runs the test.
  ASSERT_EQ(runProcessCapturingOutput("dpkg-deb", {"--contents", package}, contents).exitStatus, 0);
  for (const std::string& name : described->keys()) {
    std::string ppd = described->dict(name)->text("PPD path");
    // Checked on its own because an empty path would turn the search below into one for a bare "
    // .", which says nothing about a PPD.
    EXPECT_FALSE(ppd.empty()) << name;
    // The listing shows paths with a leading dot at the end of a line. The space before and the
    // line end after make this a match of the whole path: "
    // ./usr/share/ppd/vantrel/Vantrel-ZX.ppd" matches, the same name with ".gz" added does not.
    EXPECT_NE(contents.find(" ." + ppd + "\n"), std::string::npos) << name << "\n" << contents;
  }
}

// Checks the staged bundles as files, without running a program from them.
TEST(SampleMedium, BundlesAndResources) {
  for (const char* bundle :
       {"LumoraOSX", "Utilities/Skyloom", "Utilities/Skyloom/Resources/TAVO"}) {
    std::string folder = kMedium + "/" + bundle;
    EXPECT_FALSE(readPlistDict(folder + "/Info.plist").text("CFBundleIdentifier").empty())
        << bundle;
    EXPECT_TRUE(isDirectory(folder + "/Resources")) << bundle;
    // The test-control socket exists only in the copies the end-to-end runs make.
    EXPECT_FALSE(fileExists(folder + "/Resources/TestControl.plist")) << bundle;
  }
  Dict urls = readPlistDict(kMedium + "/LumoraOSX/Resources/URLSetting.plist");
  // Asks only that each address or identifier is present and not empty; the values themselves may
  // change without touching this test.
  for (const char* key :
       {"VTBrandCompany", "FAQ_URL", "ThankYouPageURLBaseLPRT", "ThankYouPageURLBaseElse",
        "LabrixEditorBundleID", "pixoraBundleID", "kOMBaseURLDeployPath",
        "kOMBaseURLDevelopmentPath", "ZEBPolicyLink", "kVTFirmUpdateCheckControllerServerURL",
        "enableTestServer", "dummyFirmInfoFile"}) {
    EXPECT_FALSE(urls.text(key).empty()) << key;
  }
  Dict english = readPlistDict(kMedium + "/LumoraOSX/Resources/en.lproj/Localizable.plist");
  EXPECT_EQ(english.text("BTN_CLOSE"), "Close");
}

// The keys of a desktop entry's [Desktop Entry] group, their values' escapes undone.
std::map<std::string, std::string> desktopEntry(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(text);
  std::string line;
  bool inGroup = false;
  while (std::getline(lines, line)) {
    // Each header line switches the group on or off, so an Exec in a later group, such as a
    // desktop action, cannot replace the main one.
    if (line.starts_with("[")) inGroup = line == "[Desktop Entry]";
    // Splits at the first equals sign, so a value may contain more of them.
    std::size_t equals = line.find('=');
    if (!inGroup || line.starts_with("#") || equals == std::string::npos) continue;
    std::string value;
    for (std::size_t i = equals + 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        // Skips the backslash and decodes the character after it; one without a special meaning
        // stands for itself. This is the first of two layers: a quoted \\$ in the file becomes \$
        // here, and execArguments then makes it a plain $.
        char next = line[++i];
        value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
      } else {
        value += line[i];
      }
    }
    // When a key is repeated within the group, the last value wins.
    keys[line.substr(0, equals)] = value;
  }
  return keys;
}

// An Exec value split into its arguments as a launcher splits it (double quotes, and inside
// them backslash before a quote, backtick, dollar sign or backslash), "%k" replaced by the entry.
std::vector<std::string> execArguments(const std::string& exec, const std::string& entryPath) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false;
  // Records that an argument has begun, even an empty one. For a, two spaces, "" and b the result
  // is three arguments, a, an empty one and b: the quotes start an argument, while the second
  // space adds none.
  bool any = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    // Inside quotes the character after a backslash is taken as it is, so an escaped quote does
    // not end the quoted part.
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      current += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      // "%k" is replaced where it is the whole argument; inside a longer one it stays as written.
      if (any) arguments.push_back(current == "%k" ? entryPath : current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  // The last argument has no space after it to end it, so it is added here.
  if (any) arguments.push_back(current == "%k" ? entryPath : current);
  return arguments;
}

// Takes the command from the desktop entry itself and runs it, then watches which executable the
// started process becomes.
TEST(SampleMedium, TheDesktopEntryStartsTheAssistantFromWhereTheMediumIs) {
  std::string entryPath = kMedium + "/LumoraOSX.desktop";
  std::optional<std::string> text = readFile(entryPath);
  ASSERT_TRUE(text);
  std::map<std::string, std::string> entry = desktopEntry(*text);
  EXPECT_EQ(entry["Type"], "Application");
  EXPECT_EQ(entry["Name"], "LumoraOSX");
  EXPECT_FALSE(entry["Icon"].empty());
  EXPECT_EQ(entry["Terminal"], "false");
  // A missing Exec key reads as an empty string, which gives no arguments and stops the test at
  // the next check.
  std::vector<std::string> arguments = execArguments(entry["Exec"], entryPath);
  ASSERT_FALSE(arguments.empty());

  // Started as a file manager starts it, with the user's folders of the test's own.
  TestFolder home;
  setenv("HOME", home.root().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.root().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::optional<pid_t> pid = startProcess(
      arguments.front(), std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  ASSERT_TRUE(pid);
  std::string program;
  // Polls for about ten seconds (200 times 50 ms), because the first command may be a launcher. It
  // looks at one process id, so the launcher has to replace itself with the program by exec; a
  // child would have another id. Both sides must be free of symbolic links, hence resolvedPath.
  for (int i = 0; i < 200 && program != resolvedPath(kMedium + "/LumoraOSX/LumoraOSX"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char target[4096];
    ssize_t n = readlink(("/proc/" + std::to_string(*pid) + "/exe").c_str(), target, sizeof target);
    // readlink adds no terminating null, so the length comes from its result. A failed read gives
    // an empty string and the loop tries again.
    program = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
  }
  EXPECT_EQ(program, resolvedPath(kMedium + "/LumoraOSX/LumoraOSX"))
      << testing::PrintToString(arguments);
  // The check above does not stop the test when it fails, so the process is ended and collected in
  // that case too.
  kill(*pid, SIGKILL);
  waitProcess(*pid);
}

// Covers a missing path, an argument too many and a folder that does not exist.
TEST(SampleMedium, BadArgumentsExitWithTwo) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"catalog"}, {"catalog", kMedium, "extra"}, {"catalog", kMedium + "/no such medium"}}) {
    Output out = vtdiag(arguments);
    // The argument count, 1, 3 or 2, tells which case failed.
    EXPECT_EQ(out.result.exitStatus, 2) << arguments.size();
    EXPECT_EQ(out.text, "");
  }
}

}  // namespace
}  // namespace vt
