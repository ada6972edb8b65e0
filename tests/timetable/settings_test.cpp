// The settings carrier: the week rule and the tray reminder's log-on start in the registry.
#include "mainwindow_fixture.h"

using namespace plandor;

namespace {

// Form3's buttons serve as the carrier here: each helper writes an input into a button's caption,
// clicks it, and reads the caption the click leaves behind as the result.
class SettingsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        CreateForm(Form3);
    }

    // The "stale" preset makes a click that never touched the caption visible as "stale", instead
    // of silently passing on a value left by an earlier read.
    QString ReadWeekRule()
    {
        Form3->Button1->SetCaption(QStringLiteral("stale"));
        Form3->Button1->Click();
        return Form3->Button1->Caption();
    }
    QString ReadRunEntry()
    {
        Form3->Button4->SetCaption(QStringLiteral("stale"));
        Form3->Button4->Click();
        return Form3->Button4->Caption();
    }
    // The caption carries the choice in and the outcome out; these tests expect "k" on success,
    // "0" when "Directory" is missing and "f" when the store cannot be written.
    QString ApplyTray(const char* choice)
    {
        Form3->Button3->SetCaption(QString::fromLatin1(choice));
        Form3->Button3->Click();
        return Form3->Button3->Caption();
    }
};

TEST_F(SettingsTest, WeekRuleReadsAsStoredAndZeroWhenNothingUsableIsThere)
{
    EXPECT_EQ(ReadWeekRule(), QStringLiteral("0"));  // no product key at all

    // Only an empty string falls back to "0"; any other stored string comes back unchanged, so
    // "yes" reads as "yes".
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {{"1", "1"}, {"0", "0"}, {"", "0"}, {"yes", "yes"}};
    for (const auto& c : cases) {
        SetValue(ProductKey, QStringLiteral("Mandag"), QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadWeekRule(), QString::fromLatin1(c.read)) << c.stored;
    }

    // A value of another type is a registry error: Monday first.
    {
        // Writing through TRegistry directly stores "Mandag" as an integer rather than a string,
        // which the read treats like a missing value.
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(ProductKey, false));
        reg.WriteInteger(QStringLiteral("Mandag"), 1);
    }
    EXPECT_EQ(ReadWeekRule(), QStringLiteral("0"));
}

TEST_F(SettingsTest, WritingTheWeekRuleCreatesTheProductKey)
{
    ASSERT_FALSE(Value(ProductKey, QStringLiteral("Mandag")));
    Form3->Button2->SetCaption(QStringLiteral("1"));
    Form3->Button2->Click();
    // The key is spelled out as a literal path here, so the check also pins where the key lives
    // without relying on the ProductKey constant.
    EXPECT_EQ(Value(QStringLiteral("\\SOFTWARE\\Quorvel"), QStringLiteral("Mandag")), QStringLiteral("1"));
    EXPECT_EQ(ReadWeekRule(), QStringLiteral("1"));
}

TEST_F(SettingsTest, LogOnStartIsWrittenFromTheProgramFolderAndDeleted)
{
    EXPECT_EQ(ReadRunEntry(), QStringLiteral("f"));

    // Without "Directory" nothing is written.
    EXPECT_EQ(ApplyTray("1"), QStringLiteral("0"));
    EXPECT_FALSE(Value(RunKey, LogonStartValue));

    // The folder contains a blank, and it stays unquoted in the run entry: "/opt/Q Q" gives
    // "/opt/Q Q/notivo".
    SetValue(ProductKey, QStringLiteral("Directory"), QStringLiteral("/opt/Q Q"));
    EXPECT_EQ(ApplyTray("1"), QStringLiteral("k"));
    EXPECT_EQ(Value(RunKey, LogonStartValue), QStringLiteral("/opt/Q Q/notivo"));
    EXPECT_EQ(ReadRunEntry(), QStringLiteral("/opt/Q Q/notivo"));

    EXPECT_EQ(ApplyTray("0"), QStringLiteral("k"));
    EXPECT_FALSE(Value(RunKey, LogonStartValue));
    EXPECT_EQ(ReadRunEntry(), QStringLiteral("f"));
    // Deleting what is not there still succeeds.
    EXPECT_EQ(ApplyTray("0"), QStringLiteral("k"));

    // An entry that is present but empty counts as off, the same as no entry.
    SetValue(RunKey, LogonStartValue, QString());
    EXPECT_EQ(ReadRunEntry(), QStringLiteral("f"));  // present but empty: off
}

// With the store file made read-only, every read yields its default and every write fails, leaving
// the file's bytes exactly as they were.
TEST_F(SettingsTest, StoreTheUserMayNotWriteReadsAsDefaultsAndRefusesWrites)
{
    SetValue(ProductKey, QStringLiteral("Mandag"), QStringLiteral("1"));
    SetValue(ProductKey, QStringLiteral("Directory"), QStringLiteral("/opt/Q"));
    SetValue(RunKey, LogonStartValue, QStringLiteral("/opt/Q/notivo"));
    const QString store = RegistryFile(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(QFile::setPermissions(store, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = StoreBytes();

    EXPECT_EQ(ReadWeekRule(), QStringLiteral("0"));
    EXPECT_EQ(ReadRunEntry(), QStringLiteral("f"));
    Form3->Button2->SetCaption(QStringLiteral("0"));
    Form3->Button2->Click();
    // Deleting the run entry fails here, while in the writable store a delete of a missing entry
    // returns "k".
    EXPECT_EQ(ApplyTray("0"), QStringLiteral("f"));
    EXPECT_EQ(ApplyTray("1"), QStringLiteral("0"));  // "Directory" cannot be read either
    EXPECT_EQ(StoreBytes(), before);

    // Gives the owner write access back; failed EXPECTs above still reach this line, but a failed
    // ASSERT at the permission change returns before it.
    QFile::setPermissions(store, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace
