/*
 * Tests message boxes through the seam and as real dialogs. A handler set with SetMessageHandler
 * answers MessageBox, ShowMessage and MessageDlg calls. Each call is recorded with its kind, text,
 * caption, flags, dialog type and buttons until ResetSeams empties the record. A real QMessageBox
 * is then shown for each flag set, and the button clicked must map to the matching ID result.
 */
#include "platform/widgets/forms.h"
#include "platform/widgets/msgbox.h"
#include "platform/widgets/seams.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessageBoxes, SeamRecordsEachCallAndGivesItsAnswer)
{
    SeamGuard guard;
    // MessageDlg calls get mrNo and every other kind gets IDYES.
    SetMessageHandler([](const MessageCall& call) { return call.kind == MessageKind::MessageDlg ? mrNo : IDYES; });
    EXPECT_EQ(Application->MessageBox("File exist! Replace?", "Save a.dfd", MB_YESNOCANCEL | MB_ICONQUESTION), IDYES);
    ShowMessage("Copy file error!");
    EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, mbYesNoCancel, 0), mrNo);

    const auto& calls = RecordedMessages();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, MessageKind::MessageBox);
    EXPECT_EQ(calls[0].text, "File exist! Replace?");
    EXPECT_EQ(calls[0].caption, "Save a.dfd");
    EXPECT_EQ(calls[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(calls[1].kind, MessageKind::ShowMessage);
    EXPECT_EQ(calls[1].text, "Copy file error!");
    // ShowMessage takes the application title as its caption, while a MessageDlg of type
    // mtConfirmation gets "Confirm".
    EXPECT_EQ(calls[1].caption, Application->Title());
    EXPECT_EQ(calls[2].caption, "Confirm");
    EXPECT_EQ(calls[2].dlgType, mtConfirmation);
    EXPECT_TRUE(TMsgDlgButtons::FromBits(calls[2].buttons).Contains(mbCancel));

    ResetSeams();
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST(MessageBoxes, RealBoxGivesTheResultOfTheButtonPressed)
{
    struct Case {
        int flags;
        QMessageBox::StandardButton press;
        int result;
    };
    for (Case c : {Case{MB_YESNO, QMessageBox::No, IDNO}, Case{MB_YESNOCANCEL, QMessageBox::Cancel, IDCANCEL},
                   Case{MB_OKCANCEL, QMessageBox::Ok, IDOK}, Case{MB_OK, QMessageBox::Ok, IDOK}}) {
        // The zero-delay timer fires inside the modal loop that MessageBox starts below, so the
        // box is already active when it looks, and the click ends that loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Question");
            box->button(c.press)->click();
        });
        EXPECT_EQ(Application->MessageBox("Question", "Caption", c.flags), c.result);
    }
}
