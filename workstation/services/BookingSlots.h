#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// The slot arithmetic of the booking boards, without widgets: a day from the start to the end
// setting cut into 10-minute slots, each slot a column of the grid after its fixed columns, and
// where a stay, the current time and the hour blocks fall.
namespace workstation::bookingslots {

// A grid setting ([Report] CellsStartTime / CellsEndTime), trimmed: "n" (a missing key) is
// 00:00 for the start and 24:00 for the end; a text that is not five characters long gives 0;
// five characters that are not a time give 0 for the start and 1440 for the end.
int settingMinutes(const QString &setting, bool isEnd);

// "HH:mm" of minutes since midnight (1440 gives "24:00").
QString minutesText(int minutes);

class SlotList {
public:
    // Slots from start to end minutes, the first slot in column firstColumn.
    SlotList(int startMinutes, int endMinutes, int firstColumn);

    int startMinutes() const { return m_start; }
    int endMinutes() const { return m_end; }
    int firstColumn() const { return m_firstColumn; }
    // The fixed columns and one per slot: (end - start) div 10 + fixed columns (never fewer
    // than the fixed columns).
    int columnCount() const;
    int slotCount() const { return columnCount() - m_firstColumn; }
    // The slot times start + 10k up to and including the end.
    const QStringList &times() const { return m_times; }

    // SlotColOfTime: the time floored to its 10-minute slot ("hh:nn" with the last digit "0"),
    // its column; 0 when it is not on the list. The end time itself, when the span is a whole
    // number of slots, gives the column after the last one: it only bounds stays ending there.
    int columnOf(const QString &hhmm) const;
    int columnOf(const QTime &time) const { return columnOf(time.toString(QStringLiteral("hh:mm"))); }

    // The ":" marker of the current time: its slot's column, 0 when outside the grid.
    int markerColumn(const QTime &now) const;

    // A stay's cells: from the slot of its begin (raised to the first slot column) to the slot
    // before its end. None (last < first) when the end is not on the list or in the first slot.
    struct Span {
        int first = 0, last = -1;
        bool drawn() const { return last >= first; }
        int length() const { return drawn() ? last - first + 1 : 0; }
    };
    Span span(const QTime &begin, const QTime &end) const;

    // The hour blocks of the header row: each six slot columns from the first, with the time
    // of its first slot.
    struct Block {
        int column = 0, width = 0;
        QString caption;
    };
    QList<Block> hourBlocks() const;

private:
    int m_start, m_end, m_firstColumn;
    QStringList m_times;
};

// A balloon's heading: a title longer than 100 characters is cut to 97 and "...".
QString balloonTitle(const QString &title);

} // namespace workstation::bookingslots
