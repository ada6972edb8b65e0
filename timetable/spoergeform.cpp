#include "timetable/spoergeform.h"

#include "platform/registry.h"

TForm3* Form3 = nullptr;

const QString ProductKey = QStringLiteral("\\software\\Quorvel");
const QString LogonStartValue = QStringLiteral("Quorvel");
#ifdef Q_OS_WIN
const QString TrayProgramName = QStringLiteral("notivo.exe");
#else
const QString TrayProgramName = QStringLiteral("notivo");
#endif

namespace {

const QString RunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString RunKeyFromRoot = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

}  // namespace

TForm3::TForm3(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form3"));
    SetCaption(QStringLiteral("Form3"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons());
    SetClientWidth(126);
    SetClientHeight(127);
    SetHelpContext(300);

    TButton** carriers[] = {&Button1, &Button2, &Button3, &Button4};
    const int tops[] = {8, 40, 72, 96};
    for (int i = 0; i < 4; ++i) {
        auto* b = new TButton(this);
        b->SetName(QStringLiteral("Button%1").arg(i + 1));
        b->SetParent(this);
        b->SetBounds(16, tops[i], 97, 25);
        b->SetCaption(b->Name());
        *carriers[i] = b;
    }
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
}

void TForm3::Button1Click(TObject*)
{
    ReadMondayFirst();
}

void TForm3::Button2Click(TObject*)
{
    WriteMondayFirst(Button2->Caption());
}

void TForm3::Button3Click(TObject*)
{
    if (Button3->Caption() == QLatin1String("0")) {
        DeleteRunEntry();
        return;
    }
    BuildTrayProgramPath();
    if (Button3->Caption() != QLatin1String("0"))
        WriteRunEntry();
}

void TForm3::Button4Click(TObject*)
{
    ReadRunEntry();
}

void TForm3::ReadMondayFirst()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(ProductKey, false)) {
            const QString value = reg.ReadString(QStringLiteral("Mandag"));
            Button1->SetCaption(value.isEmpty() ? QStringLiteral("0") : value);
        } else {
            Button1->SetCaption(QStringLiteral("0"));
        }
        reg.CloseKey();
    } catch (const ERegistryException&) {
        Button1->SetCaption(QStringLiteral("0"));
    }
}

void TForm3::WriteMondayFirst(const QString& text)
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(ProductKey, true))
            reg.WriteString(QStringLiteral("Mandag"), text);
        reg.CloseKey();
    } catch (const ERegistryException&) {
        // The week rule stays as stored.
    }
}

void TForm3::BuildTrayProgramPath()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QString directory;
        if (reg.OpenKey(ProductKey, false))
            directory = reg.ReadString(QStringLiteral("Directory"));
        reg.CloseKey();
        Button3->SetCaption(directory.isEmpty() ? QStringLiteral("0")
                                                : directory + QLatin1Char('/') + TrayProgramName);
    } catch (const ERegistryException&) {
        Button3->SetCaption(QStringLiteral("0"));
    }
}

void TForm3::WriteRunEntry()
{
    const QString command = Button3->Caption();
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(RunKey, true)) {
            reg.WriteString(LogonStartValue, command);
            Button3->SetCaption(QStringLiteral("k"));
        } else {
            Button3->SetCaption(QStringLiteral("f"));
        }
        reg.CloseKey();
    } catch (const ERegistryException&) {
        Button3->SetCaption(QStringLiteral("f"));
    }
}

void TForm3::DeleteRunEntry()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(RunKeyFromRoot, false)) {
            reg.DeleteValue(LogonStartValue);
            Button3->SetCaption(QStringLiteral("k"));
        } else {
            Button3->SetCaption(QStringLiteral("f"));
        }
        reg.CloseKey();
    } catch (const ERegistryException&) {
        Button3->SetCaption(QStringLiteral("f"));
    }
}

void TForm3::ReadRunEntry()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(RunKey, false)) {
            const QString value = reg.ReadString(LogonStartValue);
            Button4->SetCaption(value.isEmpty() ? QStringLiteral("f") : value);
        } else {
            Button4->SetCaption(QStringLiteral("f"));
        }
        reg.CloseKey();
    } catch (const ERegistryException&) {
        Button4->SetCaption(QStringLiteral("f"));
    }
}
