/*
 * Places a tick over the left end of a date edit and ties the two together: the tick enables or
 * disables the text, and its changes are passed on as toggled.
 */
#include "DatePicker.h"

#include <QCheckBox>
#include <QLineEdit>

namespace common {

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent), m_check(new QCheckBox(this))
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    m_check->setObjectName(QStringLiteral("chbxDate"));
    m_check->setChecked(true);
    m_check->hide();
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        lineEdit()->setEnabled(on);
        Q_EMIT toggled(on);
    });
}

void DatePicker::setShowCheckBox(bool show)
{
    m_check->setVisible(show);
    // The left margin keeps the date from starting underneath the tick.
    lineEdit()->setTextMargins(show ? m_check->sizeHint().width() : 0, 0, 0, 0);
    lineEdit()->setEnabled(!show || m_check->isChecked());
}

bool DatePicker::showsCheckBox() const
{
    // isHidden and not isVisible: in a window not yet shown the tick is not visible, though it has
    // been asked for.
    return !m_check->isHidden();
}

bool DatePicker::isChecked() const
{
    return !showsCheckBox() || m_check->isChecked();
}

void DatePicker::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

void DatePicker::resizeEvent(QResizeEvent *event)
{
    QDateEdit::resizeEvent(event);
    const QSize hint = m_check->sizeHint();
    m_check->setGeometry(3, (height() - hint.height()) / 2, hint.width(), hint.height());
}

} // namespace common
