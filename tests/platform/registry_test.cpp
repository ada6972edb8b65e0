/*
 * Tests TRegistry against a store of .reg text files, one per root, kept in the folder that
 * QUORVEL_REGISTRY names. The fixture points that variable and the XDG data and config folders
 * into a temporary directory and restores them afterwards. The tests cover round trips of string
 * and integer values and case-blind names that keep their spelling. They check seeded folder
 * values that exist before any file does, refusal when the owner's write bit is off, and damaged
 * or oddly encoded files whose other bytes stay as they were. They also cover Run values kept as
 * desktop autostart entries, and locking between objects and between child processes. Each child
 * process is this same test binary, started with ChildWorkVariable naming a function registered
 * through RegisterChildWork.
 */
#include "childmode.h"
#include "fileutil.h"
#include "platform/core/classes.h"
#include "platform/core/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty bytes, so a store that does not exist compares equal
// to an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper, so a failed open leaves the calling
// test running with the file unwritten.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// This test program run again as a child doing work, with one variable set.
QProcess* startChild(const char* variable, const char* value, const char* work)
{
    // The caller owns the returned process and must wait for it and delete it.
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, value);
    // The child gets the whole current environment plus the test's variable and the name of the
    // work it is to run.
    env.insert(ChildWorkVariable, work);
    p->setProcessEnvironment(env);
    // Merged channels let readAll return whatever the child printed to stderr, which the tests
    // show when an exit code is not 0.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), QStringList());
    return p;
}

// A writer of the busy test counts a lock as stuck after this long without a write, and
// each keeps writing longer than that.
constexpr int BusyStuckMs = 2000;
constexpr int BusyWritingMs = 3000;

class Registry : public ::testing::Test {
protected:
    // The three variables are saved before they are changed, so TearDown can put back what the
    // process had.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        oldRegistry_ = qgetenv("QUORVEL_REGISTRY");
        oldData_ = qgetenv("XDG_DATA_HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        folder_ = dir_.filePath("reg");
        // Autostart entries for Run values are made under this config folder.
        qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
        qputenv("QUORVEL_REGISTRY", folder_.toUtf8());
        // Seeded folder values such as ProgramFilesDir are taken from this data folder.
        qputenv("XDG_DATA_HOME", dir_.filePath("data").toUtf8());
    }
    void TearDown() override
    {
        qputenv("QUORVEL_REGISTRY", oldRegistry_);
        qputenv("XDG_DATA_HOME", oldData_);
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    // Path of the store file for HKEY_LOCAL_MACHINE inside the fixture's folder.
    QString lmFile() const { return folder_ + "/HKEY_LOCAL_MACHINE.reg"; }

    QTemporaryDir dir_;
    QString folder_;
    QByteArray oldRegistry_, oldData_, oldConfig_;
};

TEST_F(Registry, ValuesOfEachTypeRoundTripThroughTheFile)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\software\\Quorvel", true));
    // Holds backslashes, double quotes and non-ASCII letters, each of which the file format must
    // escape or encode.
    const QString tricky = QString::fromUtf8("C:\\Program Files\\\"Q\" æøå");
    reg.WriteString("Directory", tricky);
    // The empty name is the key's default value and is written as @.
    reg.WriteString("", "default");
    reg.WriteString("Lines", "one\r\ntwo");
    reg.WriteInteger("Count", 42);
    reg.WriteInteger("Minus", -1);

    const QByteArray text = readAll(lmFile());
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\r\n\r\n"));
    EXPECT_TRUE(text.contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\r\n"));
    // Each backslash and quote gains a backslash, and æøå appear as UTF-8.
    EXPECT_TRUE(text.contains(QString::fromUtf8("\"Directory\"=\"C:\\\\Program Files\\\\\\\"Q\\\" æøå\"\r\n").toUtf8()));
    EXPECT_TRUE(text.contains("@=\"default\"\r\n"));
    // Integers are written as eight lower-case hex digits; 42 is 0x2a.
    EXPECT_TRUE(text.contains("\"Count\"=dword:0000002a\r\n"));
    EXPECT_FALSE(text.contains("one\r\ntwo"));  // a line break never splits a value line
    // A line break inside a value is escaped, so every LF in the file comes right after a CR.
    EXPECT_FALSE(QString::fromUtf8(text).contains(QRegularExpression("[^\r]\n")));

    TRegistry other;
    other.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(other.OpenKey("\\software\\Quorvel", false));
    EXPECT_EQ(other.ReadString("Directory"), tricky);
    EXPECT_EQ(other.ReadString(""), "default");
    EXPECT_EQ(other.ReadString("Lines"), "one\r\ntwo");
    EXPECT_EQ(other.ReadInteger("Count"), 42);
    EXPECT_EQ(other.ReadInteger("Minus"), -1);
    EXPECT_EQ(other.ReadString("Missing"), "");
    EXPECT_EQ(other.GetDataType("Count"), rdInteger);
    EXPECT_EQ(other.GetDataType("Lines"), rdString);
    // Reading with the wrong type throws. A missing name throws for ReadInteger, while ReadString
    // gives an empty text.
    EXPECT_THROW(other.ReadString("Count"), ERegistryException);
    EXPECT_THROW(other.ReadInteger("Directory"), ERegistryException);
    EXPECT_THROW(other.ReadInteger("Missing"), ERegistryException);
    // Names are listed in the order they were first written.
    EXPECT_EQ(other.GetValueNames(), (QStringList{"Directory", "", "Lines", "Count", "Minus"}));

    // Deleting ignores case and reports whether something was removed, so a second delete gives
    // false.
    EXPECT_TRUE(other.DeleteValue("DIRECTORY"));
    EXPECT_FALSE(other.DeleteValue("Directory"));
    // The first object sees the second object's delete, so reads go back to the file each time.
    EXPECT_FALSE(reg.ValueExists("Directory"));
    EXPECT_TRUE(reg.ValueExists("count"));
}

TEST_F(Registry, KeysAreCaseBlindKeepTheirSpellingAndResolveFromRootOrOpenKey)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\software\\Quorvel", true));
    // The leading backslash is dropped and the caller's spelling is kept.
    EXPECT_EQ(reg.CurrentPath(), "software\\Quorvel");
    reg.WriteString("Mandag", "1");
    // The seeded SOFTWARE keeps its spelling; the new part is spelled as it was made.
    EXPECT_TRUE(readAll(lmFile()).contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\r\n"));

    ASSERT_TRUE(reg.OpenKey("Sub", true));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "software\\Quorvel\\Sub");
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QUORVEL", false));
    EXPECT_EQ(reg.ReadString("MANDAG"), "1");
    EXPECT_TRUE(reg.KeyExists("sub"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\quorvel\\SUB"));
    // From the root, Sub alone is no key; it exists only under SOFTWARE\Quorvel.
    EXPECT_FALSE(reg.KeyExists("\\Sub"));
    EXPECT_EQ(reg.GetKeyNames(), QStringList{"Sub"});
    EXPECT_FALSE(reg.OpenKey("Nothing", false));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\QUORVEL");  // a failed open keeps the open key

    // The same names from another spelling land in the same key.
    TRegistry other;
    other.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(other.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Run", true));
    other.WriteString("Quorvel", "/opt/q/notivo");
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", false));
    EXPECT_EQ(other.ReadString("quorvel"), "/opt/q/notivo");
    other.CloseKey();
    // After CloseKey, the root's subkeys are listed, and SOFTWARE is the only one, keeping its
    // seeded spelling.
    EXPECT_EQ(other.GetKeyNames(), QStringList{"SOFTWARE"});

    // Deleting a key also removes its subkeys, while sibling keys under SOFTWARE stay.
    EXPECT_TRUE(reg.DeleteKey("\\software\\quorvel"));
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\Quorvel\\Sub"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"));
    EXPECT_FALSE(reg.DeleteKey("\\software\\quorvel"));
}

TEST_F(Registry, AFreshStoreHoldsTheSeededFoldersAndKeepsThemOnTheFirstWrite)
{
    const QString data = dir_.filePath("data");
    TRegistry lm;
    lm.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(lm.OpenKey("\\software\\Microsoft\\Windows\\CurrentVersion", false));
    // ProgramFilesDir is seeded from XDG_DATA_HOME.
    EXPECT_EQ(lm.ReadString("ProgramFilesDir"), data);
    TRegistry cu;
    cu.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(cu.OpenKey("\\software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", false));
    // Programs is seeded as the applications folder inside the data folder.
    EXPECT_EQ(cu.ReadString("Programs"), data + "/applications");
    // Reading seeded values does not create the store file.
    EXPECT_FALSE(QFile::exists(lmFile()));

    TRegistry writer;
    writer.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(writer.OpenKey("\\software\\Quorvel", true));
    writer.WriteString("Version", "121");
    // The first write saves the seeded values into the file along with the new one, so they still
    // read the same.
    EXPECT_EQ(lm.ReadString("ProgramFilesDir"), data);
    EXPECT_TRUE(readAll(lmFile()).contains("ProgramFilesDir"));
}

// Access is judged by the owner's write bit, not by opening the file: the tests run as
// root in CI, where every open succeeds.
TEST_F(Registry, AStoreThatMayNotBeWrittenRefusesToOpenKeysAndWrites)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\software\\Quorvel", true));
    reg.WriteString("Directory", "/opt/q");
    const QByteArray before = readAll(lmFile());

    // Only the owner's write bit is cleared, so the store counts as read-only.
    ASSERT_TRUE(QFile::setPermissions(lmFile(), QFile::ReadOwner | QFile::ReadGroup));
    EXPECT_THROW(reg.WriteString("Directory", "/elsewhere"), ERegistryException);
    // A delete on a read-only store reports false instead of throwing.
    EXPECT_FALSE(reg.DeleteValue("Directory"));
    TRegistry other;
    other.SetRootKey(HKEY_LOCAL_MACHINE);
    // Even opening an existing key without creating it fails while the file is read-only.
    EXPECT_FALSE(other.OpenKey("\\software\\Quorvel", false));
    EXPECT_FALSE(other.OpenKey("\\software\\New", true));
    EXPECT_THROW(other.CreateKey("\\software\\New"), ERegistryException);
    // None of the refused calls changed a byte of the file.
    EXPECT_EQ(readAll(lmFile()), before);
    QFile::setPermissions(lmFile(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(other.OpenKey("\\software\\Quorvel", false));

    // No file yet, and a folder that cannot take one.
    TRegistry cu;
    cu.SetRootKey(HKEY_CURRENT_USER);
    // A folder the owner may not write cannot take the HKEY_CURRENT_USER file, so even opening a
    // seeded key fails and no file is created.
    ASSERT_TRUE(QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(cu.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", false));
    EXPECT_FALSE(QFile::exists(folder_ + "/HKEY_CURRENT_USER.reg"));
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(cu.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", false));
}

TEST_F(Registry, DamagedStoresReadWhatIsGoodAndKeepEverythingOnWrite)
{
    const QByteArray good = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\r\n\"Directory\"=\"/opt/q\"\r\n\r\n";
    const struct {
        const char* what;
        QByteArray junk;
    } cases[] = {
        {"garbage line", "this is not a registry line\r\n"},
        {"unterminated quote", "\"Broken\"=\"no end\r\n"},
        {"bad escape", "\"Bad\"=\"a\\qb\"\r\n"},
        {"header without ]", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\r\n\"Directory\"=\"/wrong\"\r\n"},
        {"binary junk", QByteArray("\x00\xff\xfe[\x01\"\\", 7) + "\r\n"},
        {"other root", "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvel]\r\n\"Directory\"=\"/wrong\"\r\n"},
        {"lone dword", "\"N\"=dword:xyz\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        // Each file holds a good key, then the junk, then a second key, so reading must carry on
        // past the junk to reach Kept.
        writeAll(lmFile(), "Windows Registry Editor Version 5.00\r\n\r\n" + good + c.junk + "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Kept\"=\"yes\"\r\n");
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Quorvel", false));
        EXPECT_EQ(reg.ReadString("Directory"), "/opt/q");
        reg.WriteString("Version", "121");
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Other", false));
        EXPECT_EQ(reg.ReadString("Kept"), "yes");
        reg.WriteString("Added", "1");

        if (!c.junk.contains('\xff')) {  // undecodable bytes cannot stay byte for byte
            EXPECT_TRUE(readAll(lmFile()).contains(c.junk)) << "a line the store could not read was dropped";
        }
        TRegistry again;
        again.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(again.OpenKey("\\SOFTWARE\\Quorvel", false));
        EXPECT_EQ(again.ReadString("Directory"), "/opt/q");
        EXPECT_EQ(again.ReadString("Version"), "121");
        ASSERT_TRUE(again.OpenKey("\\SOFTWARE\\Other", false));
        EXPECT_EQ(again.ReadString("Kept"), "yes");
        EXPECT_EQ(again.ReadString("Added"), "1");
    }

    // An empty file is an empty store; random bytes never crash.
    writeAll(lmFile(), "");
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", false));
    EXPECT_TRUE(reg.OpenKey("\\SOFTWARE\\Quorvel", true));
    const char* tokens[] = {"[", "]", "\\", "\"", "=", "@", "dword:", "hex(2):", "hex:", "41,00,", "\r\n", "\n",
                            "HKEY_LOCAL_MACHINE", "\\SOFTWARE", "x", " ", "\x01", "\xff"};
    // The fixed seed 7 makes all 150 rounds the same on every run.
    QRandomGenerator random(7);
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes;
        // Each round joins up to 59 tokens picked from the list.
        for (int n = random.bounded(60); n > 0; --n)
            bytes += tokens[random.bounded(int(std::size(tokens)))];
        writeAll(lmFile(), bytes);
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        r.GetKeyNames();
        if (r.OpenKey("\\SOFTWARE", false)) {
            for (const QString& name : r.GetValueNames()) {
                // Values of other types may throw on ReadString; only other exceptions or a crash
                // fail the round.
                try {
                    r.ReadString(name);
                } catch (const ERegistryException&) {
                }
            }
        }
        // Whatever the file held, creating a key and writing to it must still work.
        ASSERT_TRUE(r.OpenKey("\\SOFTWARE\\Quorvel", true));
        r.WriteString("Fuzz", "ok");
        EXPECT_EQ(r.ReadString("Fuzz"), "ok");
    }
}

TEST_F(Registry, OtherValueTypesAreKeptVerbatim)
{
    QDir().mkpath(folder_);
    // The hex(2) value is continued onto a second line by a trailing backslash.
    const QByteArray raw = "\"Path\"=hex(2):25,00,50,00,41,00,\\\r\n  54,00,48,00,25,00,00,00\r\n"
                           "\"Blob\"=hex:01,02,ff\r\n\"Multi\"=hex(7):41,00,00,00,00,00\r\n";
    writeAll(lmFile(), "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\r\n" + raw + "\r\n");
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Quorvel", false));
    // The hex(2) data reads back as the string %PATH%, not expanded.
    EXPECT_EQ(reg.ReadString("Path"), "%PATH%");
    EXPECT_EQ(reg.GetDataType("Path"), rdExpandString);
    EXPECT_EQ(reg.GetDataType("Blob"), rdBinary);
    EXPECT_THROW(reg.ReadString("Blob"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Multi"), ERegistryException);
    reg.WriteString("Version", "121");
    // The other types' lines stay byte for byte after a write to the same key.
    EXPECT_TRUE(readAll(lmFile()).contains(raw));
}

TEST_F(Registry, AWriteChangesOnlyTheValueItWritesByteForByte)
{
    const QByteArray head = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\r\n";
    using Op = std::function<void(TRegistry&)>;
    const Op writeVersion = [](TRegistry& r) { r.WriteString("Version", "121"); };
    // Puts the two mark bytes in front of the string's 16-bit units, copied as they lie in memory.
    const auto utf16 = [](const char* text) {
        const QString s = QString::fromUtf8(text);
        return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(s.utf16()), 2 * s.size());
    };
    const struct {
        const char* what;
        QByteArray before;
        Op op;
        QByteArray after;
    } cases[] = {
        {"a hex value ending in a backslash before a blank line",
         head + "\"Blob\"=hex:01,02,\\\r\n\r\n\"Dir\"=\"/q\"\r\n", writeVersion,
         head + "\"Blob\"=hex:01,02,\\\r\n\r\n\"Dir\"=\"/q\"\r\n\"Version\"=\"121\"\r\n"},
        {"bytes that are not UTF-8, comments and spacing",
         head + "; caf\xe9 \xff\r\n\"Old\" = \"caf\xe9\"\r\n\"Version\"=\"120\"\r\n\r\n", writeVersion,
         head + "; caf\xe9 \xff\r\n\"Old\" = \"caf\xe9\"\r\n\"Version\"=\"121\"\r\n\r\n"},
        {"line feeds only and no break at the end", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\n\"A\"=\"1\"", writeVersion,
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\n\"A\"=\"1\"\n\"Version\"=\"121\"\n"},
        {"a value named twice: the last counts and is the one replaced",
         head + "\"Version\"=\"1\"\r\n\"Version\"=\"2\"\r\n", writeVersion,
         head + "\"Version\"=\"1\"\r\n\"Version\"=\"121\"\r\n"},
        {"deleting a value named twice removes both",
         head + "\"A\"=\"x\"\r\n\"Version\"=\"1\"\r\n\"Version\"=\"2\"\r\n",
         [](TRegistry& r) { EXPECT_TRUE(r.DeleteValue("Version")); }, head + "\"A\"=\"x\"\r\n"},
        {"the same data again writes nothing", head + "\"Version\" =  \"121\"\r\n", writeVersion,
         head + "\"Version\" =  \"121\"\r\n"},
        {"a new key goes after its parent's keys, the rest untouched",
         head + "\"A\"=\"x\"\r\n\r\n[HKEY_LOCAL_MACHINE\\Zeta]\r\n;z\r\n",
         [](TRegistry& r) {
             // ASSERT_TRUE inside this lambda returns only from the lambda.
             ASSERT_TRUE(r.OpenKey("Sub", true));
             r.WriteString("B", "y");
         },
         head + "\"A\"=\"x\"\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Sub]\r\n\"B\"=\"y\"\r\n\r\n"
                "[HKEY_LOCAL_MACHINE\\Zeta]\r\n;z\r\n"},
        {"an export in UTF-16 stays UTF-16",
         utf16("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\r\n\"A\"=\"\u00e6\"\r\n"), writeVersion,
         utf16("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\r\n\"A\"=\"\u00e6\"\r\n\"Version\"=\"121\"\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        writeAll(lmFile(), c.before);
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Quorvel", false));
        // The Blob type is taken before the operation and compared after it, so a write must not
        // change how another value reads.
        const QString blobType = QString::number(reg.GetDataType("Blob"));
        c.op(reg);
        // Comparing hex with spaces shows which byte differs when a case fails.
        EXPECT_EQ(readAll(lmFile()).toHex(' ').toStdString(), c.after.toHex(' ').toStdString());
        EXPECT_EQ(QString::number(reg.GetDataType("Blob")), blobType);
    }
}

TEST_F(Registry, AStringValueReadsBackWhole)
{
    // Embedded, trailing and lone NULs, CRLF, a lone high surrogate, quotes and a backslash must
    // each survive the file format.
    const QString texts[] = {QString("a") + QChar(0) + "b", QString("ends") + QChar(0), QString(QChar(0)),
                             "two\r\nlines", QString("broken ") + QChar(0xD800) + "surrogate", "plain \"quoted\" \\"};
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Quorvel", true));
    int n = 0;
    for (const QString& text : texts)
        reg.WriteString(QString::number(n++), text);
    TRegistry other;
    other.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\Quorvel", false));
    n = 0;
    for (const QString& text : texts) {
        // The index is printed on failure to show which text went wrong.
        EXPECT_EQ(other.ReadString(QString::number(n)), text) << n;
        ++n;
    }
}

// A child of TwoWritersLoseNothing: writes its values into the store named by the
// environment, then ends.
int writeValues()
{
    // The prefix names both the child's key and the data of each of its values.
    const QString prefix = qEnvironmentVariable("QUORVEL_REG_CHILD");
    try {
        // A new TRegistry for each of the 25 writes, so each one opens the store afresh while
        // other processes write to it.
        for (int i = 0; i < 25; ++i) {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            if (!reg.OpenKey("\\SOFTWARE\\" + prefix, true)) {
                std::fprintf(stderr, "cannot open the key of %s\n", qPrintable(prefix));
                return 1;
            }
            reg.WriteString(QString::number(i), prefix);
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
// The call runs when the program starts, registering the work before any child looks for it.
const bool writeValuesRegistered = RegisterChildWork("RegistryWritesItsValues", &writeValues);

// A child of AWriterWaitsWhileTheOtherKeepsWriting that keeps the store busy: writes its
// own value as fast as it can for a while.
int keepWriting()
{
    // Shortens the stuck time in this child to 2000 ms, so each child keeps writing longer than
    // that.
    SetRegistryLockStuckTimeForTest(BusyStuckMs);
    const QString name = qEnvironmentVariable("QUORVEL_REG_BUSY");
    QElapsedTimer timer;
    timer.start();
    int i = 0;
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey("\\SOFTWARE\\Busy", true)) {
            std::fprintf(stderr, "cannot open the key\n");
            return 1;
        }
        // Writes as fast as it can for 3000 ms, keeping the lock busy most of the time.
        while (timer.elapsed() < BusyWritingMs) {
            ++i;
            reg.WriteString(name, QString::number(i));
        }
        // The final "done" is what the parent checks, so each child must finish its whole run
        // without being refused.
        reg.WriteString(name, "done");
    } catch (const Exception& e) {
        // Prints how many writes had been made when the failure came.
        std::fprintf(stderr, "write %d: %s\n", i, qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
const bool keepWritingRegistered = RegisterChildWork("RegistryKeepsWriting", &keepWriting);

TEST_F(Registry, AWriterWaitsWhileTheOtherKeepsWriting)
{
    // Each keeps writing longer than a writer would wait for a lock that nobody uses.
    QList<QProcess*> children;
    for (const char* name : {"first", "second"})
        children.append(startChild("QUORVEL_REG_BUSY", name, "RegistryKeepsWriting"));
    for (QProcess* p : children) {
        // Waits up to 120 s for each child.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Busy", false));
    // Both final values being there means neither writer gave up while the other held the lock
    // between writes.
    EXPECT_EQ(reg.ReadString("first"), "done");
    EXPECT_EQ(reg.ReadString("second"), "done");
}

TEST_F(Registry, AWriterGivesUpOnALockHeldWithoutWrites)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Quorvel", true));
    reg.WriteString("Before", "1");
    // The lock is a separate file beside the store, named with .lock added to its path.
    const QByteArray lock = QFile::encodeName(RegistryFile(HKEY_LOCAL_MACHINE) + ".lock");
    // O_CREAT makes the lock file exist even if no write has made it yet.
    const int fd = ::open(lock.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    // flock locks belong to the open file description, so this lock blocks the store's own lock
    // even within this process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    SetRegistryLockStuckTimeForTest(300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(reg.WriteString("After", "2"), ERegistryException);
    // The writer waits at least the stuck time before it throws.
    EXPECT_GE(timer.elapsed(), 300);
    // nullopt restores the default stuck time.
    SetRegistryLockStuckTimeForTest(std::nullopt);
    ::close(fd);
    // With the descriptor closed the lock is gone, and the write now succeeds without losing the
    // earlier value.
    reg.WriteString("After", "2");
    EXPECT_EQ(reg.ReadString("Before"), "1");
    EXPECT_EQ(reg.ReadString("After"), "2");
}

TEST_F(Registry, TwoWritersLoseNothing)
{
    TRegistry a, b;
    a.SetRootKey(HKEY_LOCAL_MACHINE);
    b.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(a.OpenKey("\\SOFTWARE\\A", true));
    ASSERT_TRUE(b.OpenKey("\\SOFTWARE\\B", true));
    for (int i = 0; i < 5; ++i) {
        a.WriteString(QString::number(i), "a");
        b.WriteString(QString::number(i), "b");
    }
    ASSERT_TRUE(b.OpenKey("\\SOFTWARE\\A", false));
    EXPECT_EQ(b.GetValueNames().size(), 5);  // reads see the other object's writes

    QList<QProcess*> children;
    // Two children each write 25 values under their own key while the main process writes 25 more
    // into A.
    for (const char* name : {"P1", "P2"})
        children.append(startChild("QUORVEL_REG_CHILD", name, "RegistryWritesItsValues"));
    for (int i = 0; i < 25; ++i)
        a.WriteString("main" + QString::number(i), "x");
    for (QProcess* p : children) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }
    for (const char* name : {"P1", "P2"}) {
        ASSERT_TRUE(b.OpenKey(QString("\\SOFTWARE\\") + name, false));
        EXPECT_EQ(b.GetValueNames().size(), 25) << name;
    }
    ASSERT_TRUE(b.OpenKey("\\SOFTWARE\\A", false));
    // A holds the 5 values written first plus the 25 named main0 to main24, making 30.
    EXPECT_EQ(b.GetValueNames().size(), 30);
    ASSERT_TRUE(b.OpenKey("\\SOFTWARE\\B", false));
    // B's last value is still intact after all the other writers.
    EXPECT_EQ(b.ReadString("4"), "b");
}

}  // namespace

namespace {

// Run key path from the root, used under either root.
const char* const RunKeyName = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

// A Run value is the desktop's autostart entry: written, read back, listed and deleted
// there, under either root, and never kept apart in the store file.
TEST_F(Registry, RunValuesAreTheDesktopsAutostartEntries)
{
    // The autostart folder is inside the XDG_CONFIG_HOME the fixture set.
    const QString autostart = dir_.filePath("config/autostart");
    const QString program = dir_.filePath("Pro gram/notivo");
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("Pro gram")));
    // A script is written so the program path exists on disk.
    writeAll(program, "#!/bin/sh\n");
    TRegistry lm;
    lm.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(lm.OpenKey(RunKeyName, true));
    lm.WriteString("Quorvel", program);

    const QString entry = autostart + "/Quorvel.desktop";
    const QString text = QString::fromUtf8(readAll(entry));
    EXPECT_TRUE(text.contains("\nType=Application\n")) << text.toStdString();
    // A program folder with a blank is one word of the command.
    EXPECT_TRUE(text.contains("\nExec=\"" + program + "\"\n")) << text.toStdString();
    // The entry is only checked when validateDesktopEntry gives a verdict, and that verdict must
    // be an empty string.
    if (const auto verdict = validateDesktopEntry(entry)) {
        EXPECT_EQ(*verdict, QString()) << verdict->toStdString();
    }
    // The Run value lives only in the entry; the store file never holds the path.
    EXPECT_FALSE(readAll(lmFile()).contains("notivo"));
    EXPECT_EQ(lm.ReadString("QUORVEL"), program);
    EXPECT_TRUE(lm.ValueExists("quorvel"));
    EXPECT_EQ(lm.GetDataType("Quorvel"), rdString);
    EXPECT_EQ(lm.GetValueNames(), QStringList{"Quorvel"});

    TRegistry cu;
    cu.SetRootKey(HKEY_CURRENT_USER);
    // A relative path under the other root reaches the same entry, so both roots share one
    // autostart folder.
    ASSERT_TRUE(cu.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Run", true));
    EXPECT_EQ(cu.ReadString("Quorvel"), program);

    // A command line with arguments; another program's entry is no value of the key.
    lm.WriteString("Other", "\"/opt/my tool/x\" -a \"b c\"");
    // Each word of the command is quoted in Exec, including -a, which was not quoted in the value.
    EXPECT_TRUE(QString::fromUtf8(readAll(autostart + "/Other.desktop"))
                    .contains("\nExec=\"/opt/my tool/x\" \"-a\" \"b c\"\n"));
    // The value reads back in its original form, not in the Exec form.
    EXPECT_EQ(lm.ReadString("Other"), "\"/opt/my tool/x\" -a \"b c\"");
    writeAll(autostart + "/foreign.desktop", "[Desktop Entry]\nType=Application\nName=f\nExec=f\n");
    // A .desktop file written by hand is not listed as a value, and deleting its name fails and
    // leaves the file in place.
    EXPECT_EQ(lm.GetValueNames(), (QStringList{"Other", "Quorvel"}));
    EXPECT_FALSE(lm.DeleteValue("foreign"));
    EXPECT_TRUE(QFile::exists(autostart + "/foreign.desktop"));

    // A value written under HKEY_LOCAL_MACHINE can be deleted under HKEY_CURRENT_USER, and its
    // entry file goes with it.
    EXPECT_TRUE(cu.DeleteValue("Other"));
    EXPECT_FALSE(QFile::exists(autostart + "/Other.desktop"));
    EXPECT_TRUE(lm.DeleteValue("Quorvel"));
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(lm.ReadString("Quorvel"), "");
    EXPECT_FALSE(lm.ValueExists("Quorvel"));
    EXPECT_FALSE(lm.DeleteValue("Quorvel"));

    // An entry the desktop's settings switched off starts nothing, so the value is gone.
    for (const char* off : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
        // Each pass writes a live entry first and then appends the switch, so both ways of turning
        // an entry off are checked.
        lm.WriteString("Quorvel", program);
        writeAll(entry, readAll(entry) + off);
        EXPECT_FALSE(lm.ValueExists("Quorvel")) << off;
    }
}

TEST_F(Registry, ARunValueThatCannotBeAnEntryIsARegistryError)
{
    TRegistry lm;
    lm.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(lm.OpenKey(RunKeyName, true));
    // A name never leads out of the autostart folder; Run values are texts.
    EXPECT_THROW(lm.WriteString("../escape", "/bin/true"), ERegistryException);
    // No entry is written outside the autostart folder.
    EXPECT_FALSE(QFile::exists(dir_.filePath("config/escape.desktop")));
    EXPECT_THROW(lm.WriteInteger("Quorvel", 1), ERegistryException);
    // A file where the autostart folder must be.
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("config")));
    // A plain file named autostart blocks the folder, so the write throws and no value appears.
    writeAll(dir_.filePath("config/autostart"), "x");
    EXPECT_THROW(lm.WriteString("Quorvel", "/bin/true"), ERegistryException);
    EXPECT_FALSE(lm.ValueExists("Quorvel"));
}

namespace {

// Writes each 16-bit unit low byte first, whatever the machine's byte order.
QByteArray utf16le(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

}  // namespace

// A store whose bytes are not what its first bytes say is refused whole, or read as 8-bit
// text; a write never reports success without the value being there for the next reader.
TEST_F(Registry, AStoreThatIsNotWhatItsByteOrderMarkSaysNeverLosesAWrite)
{
    const QString text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\r\n"
                         "\"Directory\"=\"/opt/q\"\r\n\r\n";
    // Refused means the write must fail and leave the file as it was, Read means it must succeed,
    // and Either accepts both outcomes so long as nothing is lost.
    enum Verdict {
        Refused,
        Read,
        Either
    };
    const struct {
        const char* what;
        QByteArray bytes;
        Verdict verdict;
        const char* directory;  // what Directory reads as, when the store is read
    } cases[] = {
        {"UTF-16, one byte too many", "\xff\xfe" + QByteArray("x") + utf16le(text), Refused, ""},
        {"UTF-16, moved by a byte", "\xff\xfe" + QByteArray("x") + utf16le(text) + "y", Refused, ""},
        {"UTF-16, a lone surrogate", "\xff\xfe" + utf16le(text) + QByteArray("\x00\xd8", 2) + utf16le("\r\n"), Read,
         "/opt/q"},
        {"UTF-16, sound", "\xff\xfe" + utf16le(text), Read, "/opt/q"},
        {"UTF-8 mark, windows-1252 text", "\xef\xbb\xbf" + text.toUtf8().replace("/opt/q", "/home/S\xf8ren"), Read,
         "/home/S\xc3\xb8ren"},
        {"UTF-8 mark, UTF-16 body", "\xef\xbb\xbf" + utf16le(text), Either, nullptr},
        {"big-endian mark", "\xfe\xff" + utf16le(text).mid(1) + QByteArray(1, '\0'), Either, nullptr},
        {"a lone mark", "\xff\xfe", Read, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        writeAll(lmFile(), c.bytes);
        bool written = false;
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            // The key is opened with create, so a readable store without it still gets the write.
            if (reg.OpenKey("\\SOFTWARE\\Quorvel", true)) {
                // Cases with no expected Directory skip the read check.
                if (c.directory) {
                    EXPECT_EQ(reg.ReadString("Directory"), QString::fromUtf8(c.directory));
                }
                try {
                    reg.WriteString("Version", "121");
                    written = true;
                } catch (const ERegistryException& e) {
                    // A refused write must throw exactly this message.
                    EXPECT_EQ(e.Message(), "Failed to set data for 'Version'");
                }
            }
        }
        if (c.verdict != Either) {
            EXPECT_EQ(written, c.verdict == Read);
        }
        if (!written) {
            // A store that was refused must keep every byte it had.
            EXPECT_EQ(readAll(lmFile()), c.bytes) << "a refused store was changed";
            continue;
        }
        TRegistry again;
        again.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(again.OpenKey("\\SOFTWARE\\Quorvel", false));
        EXPECT_EQ(again.ReadString("Version"), "121");
        again.WriteString("Version", "122");
        // After one write of 122, an identical second write must leave the file byte for byte the
        // same.
        const QByteArray once = readAll(lmFile());
        again.WriteString("Version", "122");
        EXPECT_EQ(readAll(lmFile()), once) << "the same write changed the store again";
        TRegistry third;
        third.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(third.OpenKey("\\SOFTWARE\\Quorvel", false));
        // A third object reading afresh sees 122, so the write reached the file in a form that
        // reads back.
        EXPECT_EQ(third.ReadString("Version"), "122");
        if (c.directory) {
            EXPECT_EQ(third.ReadString("Directory"), QString::fromUtf8(c.directory));
        }
    }
}
