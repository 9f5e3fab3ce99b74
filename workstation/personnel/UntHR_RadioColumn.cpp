/*
 * Draws a cell as a row of radio buttons, one per code, and writes the clicked button's code into
 * the model. Painting and clicking both take their geometry from buttonRect, so a click lands on
 * the button that is seen there. No editor widget is opened; the item's editable flag decides
 * whether the buttons look enabled and react.
 */
#include "UntHR_RadioColumn.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace workstation {

RadioColumnDelegate::RadioColumnDelegate(QStringList codes, QStringList captions, QObject *parent)
    : QStyledItemDelegate(parent), m_codes(std::move(codes)), m_captions(std::move(captions))
{
}

// Needs at least one code, because the cell width is divided by their number. The division drops
// the remainder: a cell 125 wide with two codes gives buttons of 62, and the last pixel belongs to
// neither.
QRect RadioColumnDelegate::buttonRect(const QStyleOptionViewItem &option, int choice) const
{
    const int width = option.rect.width() / int(m_codes.size());
    return QRect(option.rect.left() + choice * width, option.rect.top(), width, option.rect.height());
}

void RadioColumnDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Clearing the text keeps the raw code from being drawn under the buttons, while the selection
    // and background are still painted.
    background.text.clear();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    // A value that equals none of the codes leaves every button off.
    const QString value = index.data(Qt::EditRole).toString().trimmed();
    for (int i = 0; i < m_codes.size(); ++i) {
        QStyleOptionButton button;
        button.rect = buttonRect(option, i);
        button.text = m_captions.value(i);
        button.state = (value == m_codes[i] ? QStyle::State_On : QStyle::State_Off)
                       | ((index.flags() & Qt::ItemIsEditable) ? QStyle::State_Enabled : QStyle::State_None);
        style->drawControl(QStyle::CE_RadioButton, &button, painter, option.widget);
    }
}

int RadioColumnDelegate::preferredWidth(const QFontMetrics &metrics) const
{
    const QStyle *style = QApplication::style();
    // The 8 is spare room per button. All buttons get the widest caption's width because
    // buttonRect splits the cell evenly: two codes, a widest caption of 24 and an indicator total
    // of 30 make 108.
    const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                          + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 8;
    int widest = 0;
    for (const QString &caption : m_captions)
        widest = qMax(widest, metrics.horizontalAdvance(caption));
    return int(m_codes.size()) * (widest + indicator);
}

QSize RadioColumnDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(qMax(size.width(), preferredWidth(option.fontMetrics)));
    return size;
}

QWidget *RadioColumnDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr; // chosen by a click, never typed
}

bool RadioColumnDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // Acts on the release, not the press; returning false leaves other events and read-only cells
    // unhandled here.
    if (event->type() != QEvent::MouseButtonRelease || !(index.flags() & Qt::ItemIsEditable))
        return false;
    const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
    for (int i = 0; i < m_codes.size(); ++i)
        if (buttonRect(option, i).contains(pos))
            return model->setData(index, m_codes[i], Qt::EditRole);
    return false;
}

} // namespace workstation
