// Where the files live: beside the executable in a build folder, per user (XDG) when the
// executable is installed; and the check that explains a serial port refused to this user.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/app_paths.h"
#include "core/serial_access.h"
#include "support/without_file_rights.h"

namespace qelvo {
namespace {

// Both XDG values are empty, so this user has the default folders under /home/ann.
const UserFolders kAnn = UserFolders::From(QStringLiteral("/home/ann"), {}, {});

TEST(UserFolders, XdgVariablesWhenAbsoluteElseTheDefaults) {
  struct Case {
    const char* config;
    const char* state;
    const char* wantConfig;
    const char* wantState;
  };
  // An empty value counts as unset, a trailing slash is dropped, and a relative path is ignored in
  // favour of the default, as the XDG rules ask.
  const Case cases[] = {
      {"", "", "/home/ann/.config", "/home/ann/.local/state"},
      {"/srv/cfg/", "/var/st", "/srv/cfg", "/var/st"},
      {"relative/cfg", "st", "/home/ann/.config", "/home/ann/.local/state"},
  };
  for (const Case& c : cases) {
    const UserFolders f = UserFolders::From(
        QStringLiteral("/home/ann"), QString::fromUtf8(c.config), QString::fromUtf8(c.state));
    EXPECT_EQ(f.ConfigHome, QString::fromUtf8(c.wantConfig)) << c.config;
    EXPECT_EQ(f.StateHome, QString::fromUtf8(c.wantState)) << c.state;
  }
}

TEST(AppPaths, InstalledOnlyInTheInstallBinFolderOrTheSameTreeUnpackedElsewhere) {
  struct Case {
    const char* executable;
    bool installed;
  };
  // Folders are compared as whole names after the path is cleaned: /opt/notusr/bin ends in the
  // text "usr/bin" but isn't that folder, and /usr/bin/../lib/qelvo is really /usr/lib/qelvo.
  const Case cases[] = {
      {"/usr/bin/qelvo", true},
      {"/tmp/root.x1/usr/bin/qelvo", true},  // the package unpacked for a look
      {"/home/ann/src/qelvo/build/release/bin/qelvo", false},
      {"/usr/bin/../lib/qelvo/qelvo", false},
      {"/opt/notusr/bin/qelvo", false},
      {"/home/ann/myusr/bin/qelvo", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInstalledExecutable(QString::fromUtf8(c.executable), QStringLiteral("/usr/bin")),
              c.installed)
        << c.executable;
  }
  // The executable does lie in the folder given, yet the root is refused as an install folder; as
  // a path ending it would fit anything.
  EXPECT_FALSE(IsInstalledExecutable(QStringLiteral("/qelvo"), QStringLiteral("/")));
}

TEST(AppPaths, BuildFolderCopyKeepsEverythingBesideTheExecutable) {
  // The install folder is passed in, so the test itself decides what counts as installed. /w need
  // not exist, since these paths are only put together from text.
  const AppPaths p = AppPaths::ForExecutable(QStringLiteral("/w/build/release/bin/qelvo"), kAnn,
                                             QStringLiteral("/usr/bin"));
  EXPECT_FALSE(p.PerUser);
  EXPECT_EQ(p.SettingsFile, QStringLiteral("/w/build/release/bin/qelvo.DAT"));
  EXPECT_EQ(p.PortMap, QStringLiteral("/w/build/release/bin/ports.conf"));
  EXPECT_EQ(p.ErrorLog, QStringLiteral("/w/build/release/bin/Exection.Err"));
  EXPECT_EQ(p.AlarmSound, QStringLiteral("/w/build/release/bin/alarm.wav"));
  EXPECT_TRUE(p.CreateFolders());  // nothing to create beside the executable
}

TEST(AppPaths, InstalledCopyKeepsItsFilesPerUser) {
  // Only the state folder is set, which shows that the two are resolved separately: the settings
  // and port map fall back to .config while the error log goes to /run/st.
  const UserFolders user =
      UserFolders::From(QStringLiteral("/home/ann"), {}, QStringLiteral("/run/st"));
  const AppPaths p =
      AppPaths::ForExecutable(QStringLiteral("/usr/bin/qelvo"), user, QStringLiteral("/usr/bin"));
  EXPECT_TRUE(p.PerUser);
  EXPECT_EQ(p.ExecutableDir, QStringLiteral("/usr/bin"));
  EXPECT_EQ(p.SettingsFile, QStringLiteral("/home/ann/.config/qelvo/qelvo.DAT"));
  EXPECT_EQ(p.PortMap, QStringLiteral("/home/ann/.config/qelvo/ports.conf"));
  EXPECT_EQ(p.ErrorLog, QStringLiteral("/run/st/qelvo/Exection.Err"));
  EXPECT_EQ(p.AlarmSound, QStringLiteral("/usr/share/qelvo/alarm.wav"));
}

TEST(AppPaths, QelvoCliFindsTheWindowsFilesInBothLayouts) {
  // qelvo-cli lies beside qelvo; it asks for the window's files from its own folder.
  const AppPaths built = AppPaths::OfWindowIn(QStringLiteral("/w/build/release/bin"));
  EXPECT_EQ(built.SettingsFile, QStringLiteral("/w/build/release/bin/qelvo.DAT"));
  EXPECT_EQ(built.PortMap, QStringLiteral("/w/build/release/bin/ports.conf"));
  const AppPaths window = AppPaths::ForUser(QStringLiteral("/usr/bin/qelvo"), kAnn);
  const AppPaths cli = AppPaths::ForUser(QStringLiteral("/usr/bin/qelvo-cli"), kAnn);
  // The names must not follow the executable's own name, or the command-line tool would look for a
  // settings file of its own and miss the window's.
  EXPECT_EQ(cli.SettingsFile, window.SettingsFile);
  EXPECT_EQ(cli.PortMap, window.PortMap);
}

TEST(AppPaths, AlarmSoundOfTheUserComesFirst) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // A tree ending in usr/bin counts as installed wherever it lies, so the whole layout can be
  // built under the temporary folder.
  const QString exe = root.filePath(QStringLiteral("usr/bin/qelvo"));
  const UserFolders user = UserFolders::From(root.filePath(QStringLiteral("home")), {}, {});
  // No sound file exists yet in either place, so the shared path is returned without a check that
  // it is there.
  EXPECT_EQ(AppPaths::ForUser(exe, user).AlarmSound,
            root.filePath(QStringLiteral("usr/share/qelvo/alarm.wav")));
  const QString own = root.filePath(QStringLiteral("home/.config/qelvo/alarm.wav"));
  // QFile creates the file but not its parent folders, so these have to be made first.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(own).absolutePath()));
  QFile file(own);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The file is empty: its presence alone makes it win over the shared one. The paths are worked
  // out again because the earlier result was made before it existed.
  EXPECT_EQ(AppPaths::ForUser(exe, user).AlarmSound, own);
}

TEST(AppPaths, CreateFoldersMakesTheConfigAndStateFolders) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const UserFolders user = UserFolders::From(root.filePath(QStringLiteral("home")), {}, {});
  const AppPaths p = AppPaths::ForUser(QStringLiteral("/usr/bin/qelvo"), user);
  // Not even the home folder exists under the temporary root, so missing parents have to be
  // created too.
  ASSERT_TRUE(p.CreateFolders());
  EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("home/.config/qelvo"))).isDir());
  EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("home/.local/state/qelvo"))).isDir());
}

TEST(SerialAccess, OnlyARefusedExistingDeviceCountsAsDenied) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString open = dir.filePath(QStringLiteral("open"));
  const QString locked = dir.filePath(QStringLiteral("locked"));
  for (const QString& path : {open, locked}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Taking away all permissions stands in for a serial port that this user may not open.
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
  // Root isn't held back by permission bits, so the first check would fail in a run as root
  // without this. It has to be a named object to last until the end of the test, and it comes
  // after the files are set up. Being declared after dir, it is destroyed before the folder is
  // removed.
  test::WithoutFileRights asAnOrdinaryUser;
  EXPECT_TRUE(SerialAccessDenied(locked));
  EXPECT_FALSE(SerialAccessDenied(open));
  // A missing device or an empty name is a different problem from a refused one, so it must not be
  // explained to the user as lacking rights.
  EXPECT_FALSE(SerialAccessDenied(dir.filePath(QStringLiteral("missing"))));
  EXPECT_FALSE(SerialAccessDenied(QString()));
}

}  // namespace
}  // namespace qelvo
