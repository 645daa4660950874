#include "wlanwizard/usbwatch/mass_storage_controller.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/files.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

using Names = std::vector<std::string>;

class MassStorageTest : public ::testing::Test {
 protected:
  // The mount roots derive from this root, so it has to be set before volumes() or the controller
  // is used.
  void SetUp() override { system.root = folder.root(); }
  std::string volumes() { return system.volumeFolders().front(); }
  // A volume as the drive presents it: a folder with an empty control file.
  void mount(const std::string& volume, const std::string& root = {}) {
    // Without a root the volume goes under the first mount root, the one the controller also falls
    // back to.
    std::string at = (root.empty() ? volumes() : root) + "/" + volume;
    ASSERT_TRUE(makeDirectories(at));
    ASSERT_TRUE(writeFileAtomically(at + "/ZEZEVE.PRN", ""));
  }

  TestFolder folder;
  platform::FakeSystem system;
};

// Spelling the bytes as characters checks the controller's hex constants independently: 0x69 is
// 'i', 0x61 is 'a', 0x55 is 'U' and 0x66 is 'f'.
TEST_F(MassStorageTest, ReleaseCommandIsTheEightCommandBytesAtOffset502InZeros) {
  Data expected(512, 0);
  const std::uint8_t command[] = {0x1B, 'i', 'a', 0x01, 0x1B, 'i', 'U', 'f'};
  std::copy(std::begin(command), std::end(command), expected.begin() + 502);
  EXPECT_EQ(massStorageController::getReleaseCommand(), expected);
}

// Nothing is mounted here, so the expected paths are the fallback under the first root.
// "VantrelZX" and "vantrel ZX" stay whole because the prefix needs its blank and its exact case,
// while "Vantrel " leaves an empty name and so no path.
TEST_F(MassStorageTest, ControlFilePathByModelName) {
  struct Case {
    std::optional<std::string> name;
    std::optional<std::string> volume;
  } cases[] = {
      {"Vantrel ZX-100", "ZX-100"},
      {"LQ-500", "LQ-500"},  // no maker's name: the name as it stands
      {"Vantrel Vantrel ZX Vantrel 1", "ZX 1"},
      {"VantrelZX", "VantrelZX"},
      {"vantrel ZX", "vantrel ZX"},
      {std::nullopt, std::nullopt},
      {"Vantrel ", std::nullopt},
      {"..", std::nullopt},
      {"Vantrel ../../etc", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string> expected;
    if (c.volume) expected = volumes() + "/" + *c.volume + "/ZEZEVE.PRN";
    EXPECT_EQ(massStorageController::massStorageControlFilePath(c.name), expected)
        << c.name.value_or("none");
  }
  EXPECT_EQ(massStorageController::deleteVendorModelName("Vantrel Vantrel ZX"), "ZX");
  EXPECT_EQ(massStorageController::deleteVendorModelName(std::nullopt), std::nullopt);
}

TEST_F(MassStorageTest, VolumeUnderAnyMountRootIsFound) {
  struct TwoRoots : platform::FakeSystem {
    std::vector<std::string> volumeFolders() override {
      return {root + "/media/u", root + "/run/media/u"};
    }
  } twoRoots;
  twoRoots.root = folder.root();
  EXPECT_FALSE(massStorageController::isDetectMassStorageDevice("Vantrel ZX-100"));
  // Only the second root gets the volume, so finding it proves that the search goes past the
  // first.
  mount("ZX-100", folder.path("run/media/u"));
  EXPECT_EQ(massStorageController::massStorageControlFilePath("Vantrel ZX-100"),
            folder.path("run/media/u/ZX-100/ZEZEVE.PRN"));
  EXPECT_TRUE(massStorageController::isDetectMassStorageDevice("Vantrel ZX-100"));
  // The absent ZX-9 comes first, which shows that a miss does not end the search of the list.
  EXPECT_TRUE(
      massStorageController::isDetectMassStorageDevices(Names{"Vantrel ZX-9", "Vantrel ZX-100"}));
  EXPECT_FALSE(massStorageController::isDetectMassStorageDevices(Names{"Vantrel ZX-9"}));
  EXPECT_FALSE(massStorageController::isDetectMassStorageDevices(std::nullopt));
}

// ZX-100 has no volume and counts as released, so the list goes on to ZX-200.
TEST_F(MassStorageTest, ReleasesInListOrderWritingOnlyWhereAVolumeIs) {
  mount("ZX-200");
  EXPECT_TRUE(
      massStorageController::releaseMassStorageModes(Names{"Vantrel ZX-100", "Vantrel ZX-200"}));
  EXPECT_FALSE(fileExists(volumes() + "/ZX-100"));  // nothing to release, nothing made
  std::optional<std::string> written = readFile(volumes() + "/ZX-200/ZEZEVE.PRN");
  ASSERT_TRUE(written);
  Data command = massStorageController::getReleaseCommand();
  EXPECT_EQ(*written, std::string(command.begin(), command.end()));
  EXPECT_EQ(written->size(), 512u);

  EXPECT_TRUE(massStorageController::releaseMassStorageModes(Names{}));
  EXPECT_FALSE(massStorageController::releaseMassStorageModes(std::nullopt));
  EXPECT_FALSE(massStorageController::releaseMassStorageMode(std::nullopt));
}

TEST_F(MassStorageTest, AFailedWriteStopsTheReleases) {
  // A control file that cannot be written (here a folder of that name).
  ASSERT_TRUE(makeDirectories(volumes() + "/ZX-100/ZEZEVE.PRN"));
  mount("ZX-200");
  EXPECT_FALSE(
      massStorageController::releaseMassStorageModes(Names{"Vantrel ZX-100", "Vantrel ZX-200"}));
  // Still empty, as ZX-200 comes after the failure in the list.
  EXPECT_EQ(readFile(volumes() + "/ZX-200/ZEZEVE.PRN"), "");
  EXPECT_FALSE(massStorageController::overRideFile(std::nullopt, Data{1}));
  EXPECT_FALSE(massStorageController::overRideFile(volumes() + "/ZX-200/ZEZEVE.PRN", std::nullopt));
}

TEST_F(MassStorageTest, OverRideReplacesTheContentInPlace) {
  std::string path = folder.path("file");
  // The old content is longer than the new, so leftover bytes would show if the file were not
  // truncated.
  ASSERT_TRUE(writeFileAtomically(path, std::string(1000, 'x')));
  struct stat before {
  }, after{};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  EXPECT_TRUE(massStorageController::overRideFile(path, Data{1, 2, 3}));
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(readFile(path), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(before.st_ino, after.st_ino);  // the same file, not a new one renamed over it
}

TEST_F(MassStorageTest, ReleaseWritesNothingButARegularControlFileInsideTheVolume) {
  // What a hostile stick (or a folder planted under the mount root) can hold in place of the
  // control file or the volume; the user's file outside must stay as it is.
  enum class Planted { FileLink, FolderLink, DanglingLink, Fifo };
  for (Planted planted : {Planted::FileLink, Planted::FolderLink, Planted::DanglingLink,
                          Planted::Fifo}) {
    SCOPED_TRACE(static_cast<int>(planted));
    TestFolder here;
    system.root = here.root();
    std::string outside = here.path("home/.bashrc");
    ASSERT_TRUE(makeDirectories(here.path("home")));
    ASSERT_TRUE(writeFileAtomically(outside, "export A=b\n#x\n"));
    std::string volume = volumes() + "/ZX-100";
    int reader = -1;
    switch (planted) {
      case Planted::FileLink:
        ASSERT_TRUE(makeDirectories(volume));
        ASSERT_EQ(::symlink(outside.c_str(), (volume + "/ZEZEVE.PRN").c_str()), 0);
        break;
      case Planted::FolderLink:
        // A folder of the user's that happens to hold a file of the control file's name.
        ASSERT_TRUE(makeDirectories(volumes()));
        outside = here.path("home/ZEZEVE.PRN");
        ASSERT_TRUE(writeFileAtomically(outside, "export A=b\n#x\n"));
        ASSERT_EQ(::symlink(here.path("home").c_str(), volume.c_str()), 0);
        break;
      case Planted::DanglingLink:
        ASSERT_TRUE(makeDirectories(volume));
        ASSERT_EQ(::unlink(outside.c_str()), 0);
        ASSERT_EQ(::symlink(outside.c_str(), (volume + "/ZEZEVE.PRN").c_str()), 0);
        break;
      case Planted::Fifo:
        ASSERT_TRUE(makeDirectories(volume));
        ASSERT_EQ(::mkfifo((volume + "/ZEZEVE.PRN").c_str(), 0644), 0);
        // With a reader the open would not fail; the release must still write nothing into it.
        reader = ::open((volume + "/ZEZEVE.PRN").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        break;
    }
    bool released = massStorageController::releaseMassStorageMode("Vantrel ZX-100");
    if (planted == Planted::DanglingLink) {
      EXPECT_TRUE(released);  // no control file there: nothing to release
      EXPECT_FALSE(fileExists(outside));  // and nothing made at the link's end
    } else {
      EXPECT_FALSE(released);
    }
    if (planted == Planted::FileLink || planted == Planted::FolderLink) {
      EXPECT_EQ(readFile(outside), "export A=b\n#x\n");
    }
    if (reader >= 0) {
      char byte = 0;
      EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing was written, and no writer is left
      ::close(reader);
      // Without a reader a blocking open would wait for ever; the release fails at once.
      EXPECT_FALSE(massStorageController::releaseMassStorageMode("Vantrel ZX-100"));
    }
  }
  system.root = folder.root();
}

}  // namespace
}  // namespace vt
