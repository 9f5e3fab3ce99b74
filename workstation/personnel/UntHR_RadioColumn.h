#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace workstation {

// A grid column of a few fixed codes shown as radio buttons side by side ("1" 奖励, "2" 惩罚):
// a click on a button chooses its code while the row is in edit; otherwise it only shows.
class RadioColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RadioColumnDelegate(QStringList codes, QStringList captions, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The width that shows every button with its caption.
    int preferredWidth(const QFontMetrics &metrics) const;
    // The area of the button of the code at position choice, within a cell.
    QRect buttonRect(const QStyleOptionViewItem &option, int choice) const;

private:
    QStringList m_codes;
    QStringList m_captions;
};

} // namespace workstation
