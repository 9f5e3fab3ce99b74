#pragma once

#include <QColor>
#include <QTableWidget>

namespace workstation {

// The slot grid of the booking boards: fixed columns and rows, 10-minute slot columns, and
// per cell a title, a balloon text, a tag and, on merged spans, a coloured bar with its
// caption. Resting the pointer on a cell shows its balloon: the title as heading (cut at 100
// characters), the balloon text as body, at most 300 pixels wide; a cell whose tag holds "RE"
// (a booking) shows white on blue with a warning mark.
class TSlotGrid : public QTableWidget {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, BalloonRole, TagRole, BarCaptionRole, BarColourRole };

    explicit TSlotGrid(QWidget *parent = nullptr);

    // Every cell's text and data, every merge and bar cleared; the size set.
    void reset(int rows, int columns, int fixedRows, int fixedColumns);
    int fixedRows() const { return m_fixedRows; }
    int fixedColumns() const { return m_fixedColumns; }

    void setText(int row, int column, const QString &text);
    QString text(int row, int column) const;
    void setCellData(int row, int column, const QString &title, const QString &balloon, const QString &tag);
    QString title(int row, int column) const { return data(row, column, TitleRole); }
    QString balloon(int row, int column) const { return data(row, column, BalloonRole); }
    QString tag(int row, int column) const { return data(row, column, TagRole); }
    // Merges columns first..last of a row into one bar of the colour with the caption.
    void setBar(int row, int first, int last, const QColor &colour, const QString &caption);
    QColor barColour(int row, int column) const;
    QString barCaption(int row, int column) const { return data(row, column, BarCaptionRole); }
    // Merges cells without a bar (the header blocks).
    void merge(int row, int first, int last);

    // The balloon of a cell as it is shown: (heading, body, booking style).
    struct Balloon {
        QString heading, body;
        bool booking = false;
    };
    Balloon balloonOf(int row, int column) const;
    // The balloon's text as the tooltip shows it (rich text, at most 300 pixels wide).
    QString balloonHtml(int row, int column) const;

    // The booking colours.
    static QColor bookedColour() { return QColor(247, 217, 0); }
    static QColor inUseColour() { return QColor(76, 177, 59); }
    static QColor stoppedColour() { return QColor(255, 0, 0); }

protected:
    bool viewportEvent(QEvent *event) override;

private:
    QTableWidgetItem *cell(int row, int column);
    QString data(int row, int column, int role) const;
    int m_fixedRows = 0, m_fixedColumns = 0;
};

} // namespace workstation
