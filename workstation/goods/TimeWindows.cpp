/*
 * Tidies and checks the start and end time of the row being saved. It answers true when the row
 * may be stored, so a caller stops the save on false.
 */
#include "TimeWindows.h"

#include "common/Pub_Function.h"
#include "common/Pub_MsgBox.h"

namespace workstation::goods {

bool refuseBadTimeWindow(common::DataSet &ds)
{
    // Times are kept as typed, without the blanks after them that the format test ignores.
    for (const char *field : {"StartTime", "EndTime"}) {
        const QString name = QString::fromLatin1(field);
        QString typed = ds.current().text(name);
        while (typed.endsWith(u' '))
            typed.chop(1);
        // A time made of blanks alone becomes empty here and so gets the "please enter" message
        // below, not the format one.
        if (typed != ds.current().text(name))
            ds.setValue(name, typed);
    }
    const auto refused = [&ds](const char *field, const char *caption, const char *format) {
        const QString time = ds.current().text(QString::fromLatin1(field));
        if (time.isEmpty()) {
            ShowInfoBox(QStringLiteral("请输入") + QString::fromUtf8(caption) + u'!');
            return true;
        }
        if (IsBadTimeText(time)) {
            ShowWarningBox(QString::fromUtf8(format) + time + QStringLiteral("错误"));
            return true;
        }
        return false;
    };
    // The start is tested first, and && skips the end once the start is refused, so one message
    // appears at a time.
    return !refused("StartTime", "计费时段始", "起始时间格式") && !refused("EndTime", "计费时段止", "结束时间格式");
}

} // namespace workstation::goods
