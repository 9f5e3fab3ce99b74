/*
 * Turns opening hours into ten-minute grid columns and places bookings, the current time and hour
 * headings on them. settingMinutes reads the limits, SlotList lists the slot times once at
 * construction, and its other methods look times up in that list. Column 0 means no slot, so
 * m_firstColumn should be at least 1.
 */
#include "BookingSlots.h"

namespace workstation::bookingslots {

int settingMinutes(const QString &setting, bool isEnd)
{
    const QString text = setting.trimmed();
    // The setting "n" means no limit, so the start becomes 0 and the end 1440, a full day.
    if (text == u"n")
        return isEnd ? 1440 : 0;
    if (text.size() != 5)
        return 0;
    bool hoursOk = false, minutesOk = false;
    const int hours = text.left(2).toInt(&hoursOk);
    const int minutes = text.mid(3, 2).toInt(&minutesOk);
    if (!hoursOk || !minutesOk)
        return isEnd ? 1440 : 0;
    return hours * 60 + minutes;
}

QString minutesText(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

SlotList::SlotList(int startMinutes, int endMinutes, int firstColumn)
    : m_start(startMinutes), m_end(endMinutes), m_firstColumn(firstColumn)
{
    for (int t = m_start; t <= m_end; t += 10)
        m_times << minutesText(t);
}

int SlotList::columnCount() const
{
    // The end time is in m_times but gets no column: 540 to 600 lists seven times, 09:00 to 10:00,
    // yet counts six slots.
    return std::max(0, (m_end - m_start) / 10) + m_firstColumn;
}

int SlotList::columnOf(const QString &hhmm) const
{
    if (hhmm.size() != 5)
        return 0;
    // Replacing the last digit rounds down to the slot: 10:37 becomes 10:30, which is index 9 for
    // a 09:00 start.
    const QString floored = hhmm.left(4) + u'0';
    const int k = int(m_times.indexOf(floored));
    return k < 0 ? 0 : m_firstColumn + k;
}

int SlotList::markerColumn(const QTime &now) const
{
    const int column = columnOf(now);
    return column > 0 && column < columnCount() ? column : 0;
}

SlotList::Span SlotList::span(const QTime &begin, const QTime &end) const
{
    Span s;
    // A begin time without a slot gives column 0, which is raised to the first slot column.
    s.first = std::max(columnOf(begin), m_firstColumn);
    s.last = columnOf(end) - 1;
    return s;
}

QList<SlotList::Block> SlotList::hourBlocks() const
{
    QList<Block> blocks;
    const int count = slotCount();
    // Six slots make an hour, and the last block takes the rest: 20 slots give blocks of 6, 6, 6
    // and 2.
    for (int k = 0; k < count; k += 6)
        blocks.append({m_firstColumn + k, std::min(6, count - k), m_times.value(k)});
    return blocks;
}

QString balloonTitle(const QString &title)
{
    // 97 characters plus three dots keep a cut title at exactly 100.
    return title.size() > 100 ? title.left(97) + QStringLiteral("...") : title;
}

} // namespace workstation::bookingslots
