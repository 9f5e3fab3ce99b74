/*
 * Edits the start and length of a timed use and derives the end from them. The caller fills the
 * public times, FormShow copies them into the boxes, and showEnd previews the end on each change.
 * Only btnOKClick writes the values back, after all its checks have passed, so a refused entry
 * leaves the caller's times untouched.
 */
#include "UntFrmSY_EditPriceItem.h"

#include "common/Pub_MsgBox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace workstation {

TFrmSY_EditPriceItem::TFrmSY_EditPriceItem(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("FrmSY_EditPriceItem"));
    setWindowTitle(QStringLiteral("修改计时"));
    edtBegTime = new QLineEdit(pnlMain);
    edtBegTime->setObjectName(QStringLiteral("edtBegTime"));
    // Four required digits around a fixed colon, with "_" shown for a blank.
    edtBegTime->setInputMask(QStringLiteral("99:99;_"));
    edtEndTime = new QLineEdit(pnlMain);
    edtEndTime->setObjectName(QStringLiteral("edtEndTime"));
    edtEndTime->setReadOnly(true);
    edtMinsTotal = new QLineEdit(pnlMain);
    edtMinsTotal->setObjectName(QStringLiteral("edtMinsTotal"));
    auto *layout = new QFormLayout(pnlMain);
    layout->addRow(QStringLiteral("开场时间"), edtBegTime);
    layout->addRow(QStringLiteral("结束时间"), edtEndTime);
    layout->addRow(QStringLiteral("时长(分钟)"), edtMinsTotal);
    connect(btnOK, &QPushButton::clicked, this, &TFrmSY_EditPriceItem::btnOKClick);
    connect(edtMinsTotal, &QLineEdit::textChanged, this, &TFrmSY_EditPriceItem::showEnd);
    connect(edtBegTime, &QLineEdit::textChanged, this, &TFrmSY_EditPriceItem::showEnd);
}

void TFrmSY_EditPriceItem::FormShow()
{
    TBaseDialog_frm::FormShow();
    Answer = QStringLiteral("n");
    edtBegTime->setText(BegDateTime.toString(QStringLiteral("HH:mm")));
    edtMinsTotal->setText(QString::number(MinsTotal));
    // Must come after the other two boxes: setting them fires showEnd, which would otherwise
    // replace the stored end with a computed one.
    edtEndTime->setText(EndDateTime.toString(QStringLiteral("HH:mm")));
    edtBegTime->setFocus();
}

// The end as it would follow from what is typed (the stored end until both are valid).
void TFrmSY_EditPriceItem::showEnd()
{
    const QTime start = QTime::fromString(edtBegTime->text(), QStringLiteral("HH:mm"));
    bool ok = false;
    const double minutes = edtMinsTotal->text().trimmed().toDouble(&ok);
    // A QTime wraps at midnight, so 23:30 with 90 minutes shows 01:00.
    if (start.isValid() && ok)
        edtEndTime->setText(start.addSecs(qint64(std::llround(minutes * 60))).toString(QStringLiteral("HH:mm")));
}

void TFrmSY_EditPriceItem::btnOKClick()
{
    // The mask leaves ":" in an empty box.
    const QString typed = edtBegTime->text().trimmed();
    if (QString(typed).remove(u':').trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入开场时间!"));
        return;
    }
    const QString minutesText = edtMinsTotal->text().trimmed();
    if (minutesText.isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入时长!"));
        return;
    }
    bool ok = false;
    const double minutes = minutesText.toDouble(&ok);
    if (!ok || minutes < 1) {
        ShowInfoBox(QStringLiteral("请输入大于1的分钟数!"));
        return;
    }
    // Only the time of day is typed; the date stays that of the BegDateTime passed in.
    const QDateTime start = QDateTime::fromString(BegDateTime.date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + typed,
                                                  QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!start.isValid()) {
        ShowInfoBox(QStringLiteral("请输入有效开场时间!"));
        return;
    }
    BegDateTime = start;
    // The end keeps the fraction that MinsTotal drops: 90.5 minutes put it 5430 seconds after the
    // start, while MinsTotal becomes 90.
    EndDateTime = start.addSecs(qint64(std::llround(minutes * 60)));
    MinsTotal = int(std::nearbyint(minutes)); // halves to the even number
    Answer = QStringLiteral("y");
    accept();
}

} // namespace workstation
