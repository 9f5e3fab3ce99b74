/*
 * Lists the cards that suit the caller's card kind and hands the chosen one back in public fields.
 * Showing the dialog runs the search at once, and the search button or Enter in the code box runs
 * it again with what has been typed. OK and a double click on a row share one handler, which
 * copies the current record out and accepts. MemberType is read at each search, so it has to be
 * set before the dialog is shown.
 */
#include "UntHY_YuFaKaDlg.h"

#include "PreIssueForms.h"
#include "PreIssuedCards.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation {

THY_YuFaKaDlg::THY_YuFaKaDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_YuFaKaDlg"));
    setWindowTitle(QStringLiteral("预售发卡"));
    resize(760, 460);

    edtMemberCode = new QLineEdit(pnlMain);
    edtMemberCode->setObjectName(QStringLiteral("edtMemberCode"));
    edtMemberCode->setEchoMode(QLineEdit::Password);
    // The mask character is given by its code point; 42 is the asterisk.
    edtMemberCode->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    QWidget *typeRow = members::cardTypeRow(pnlMain, edtCardType, btnCardType, edtCardTypeM);
    btnFind = new QPushButton(QStringLiteral("检索"), pnlMain);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    // An auto-default button in a dialog is pressed by Enter; with that off, Enter in the code box
    // is left to FormKeyDown.
    btnFind->setAutoDefault(false);
    auto *search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("预发卡号"), pnlMain), 0, 0);
    search->addWidget(edtMemberCode, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("卡类型"), pnlMain), 0, 2);
    search->addWidget(typeRow, 0, 3);
    search->addWidget(btnFind, 0, 4);

    qryPreCard = new common::DataSet(this);
    qryPreCard->setObjectName(QStringLiteral("qryPreCard"));
    qryPreCard->addField(QStringLiteral("CreateDateTime"), common::FieldKind::DateTime);
    qryPreCard->addField(QStringLiteral("shDate"), common::FieldKind::DateTime);
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(search);
    layout->addWidget(cxgrdMain, 1);

    connect(btnFind, &QPushButton::clicked, this, &THY_YuFaKaDlg::btnFindClick);
    connect(btnOK, &QPushButton::clicked, this, &THY_YuFaKaDlg::btnOKClick);
    connect(btnCardType, &QToolButton::clicked, this, &THY_YuFaKaDlg::edtCardTypeButtonClick);
    connect(cxgrdMain, &QAbstractItemView::doubleClicked, this, &THY_YuFaKaDlg::btnOKClick);
}

void THY_YuFaKaDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    btnFindClick();
    edtMemberCode->setFocus();
}

void THY_YuFaKaDlg::btnFindClick()
{
    // Cards with a blank or null kind suit every caller. The parentheses keep the OR from spilling
    // into the other terms.
    QStringList where{QStringLiteral("(p.MemberType = ? OR p.MemberType = '' OR p.MemberType IS NULL)"),
                      QStringLiteral("p.CardStatus = '1'")};
    // Values are bound by position, so they are added in the order of their terms. Kind 2, code A7
    // and type 01 give 2, A7, A7, 01; the status is a literal and takes none.
    db::Params params{MemberType.trimmed()};
    if (const QString code = edtMemberCode->text().trimmed(); !code.isEmpty()) {
        where << QStringLiteral("(p.ChipCode = ? OR p.CardCode = ?)");
        // Added twice because the term has two placeholders: the typed text may be the chip's code
        // or the card's.
        params << code << code;
    }
    if (const QString type = edtCardType->text().trimmed(); !type.isEmpty()) {
        where << QStringLiteral("p.CardTypeCode = ?");
        params << type;
    }
    members::listPreIssuedCards(*qryPreCard, *cxgrdMain, where, params, false);
}

void THY_YuFaKaDlg::btnOKClick()
{
    // With nothing listed the dialog stays open and the result fields keep their values.
    if (!qryPreCard->isActive() || qryPreCard->isEmpty())
        return;
    const common::Record row = qryPreCard->current();
    ChipCode = row.text(QStringLiteral("ChipCode")).trimmed();
    CardCode = row.text(QStringLiteral("CardCode")).trimmed();
    CardTypeCode = row.text(QStringLiteral("CardTypeCode")).trimmed();
    CardTypeName = row.text(QStringLiteral("CardTypeName"));
    accept();
}

void THY_YuFaKaDlg::edtCardTypeButtonClick()
{
    members::pickCardType(*this, false, edtCardType, edtCardTypeM);
}

bool THY_YuFaKaDlg::FormKeyDown(QKeyEvent *event)
{
    // The focus is read before the base handler runs, since that handler may move it. The search
    // then follows the base handling, and the base's answer is returned unchanged.
    const bool enterInCode = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                             && QApplication::focusWidget() == edtMemberCode;
    const bool handled = TBaseDialog_frm::FormKeyDown(event);
    if (enterInCode)
        edtMemberCodeKeyDown();
    return handled;
}

void THY_YuFaKaDlg::edtMemberCodeKeyDown()
{
    btnFindClick();
}

} // namespace workstation
