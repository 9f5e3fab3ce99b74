#pragma once

#include "database/demo/DemoClub.h"

#include <QDebug>
#include <QFile>
#include <QString>

namespace testsupport {

// The club a benchmark generates: the large club of ClubSizes under scripts/bench.sh
// (ZUR_BENCH_SCALE=full), a small one in the test run.
inline db::demo::ClubSizes benchClubSizes()
{
    db::demo::ClubSizes sizes;
    if (qEnvironmentVariable("ZUR_BENCH_SCALE") != u"full") {
        sizes.members = 2000;
        sizes.journalRows = 40000;
        sizes.billLines = 10000;
        sizes.goods = 400;
        sizes.lockers = 200;
        sizes.days = 60;
    }
    return sizes;
}

// Shows a benchmark's own table (paths against their floors, latencies) and appends it to the
// file named by ZUR_BENCH_REPORT, which scripts/bench.sh prints after its table of figures.
inline void benchReport(const QString &text)
{
    qInfo().noquote() << text;
    const QString file = qEnvironmentVariable("ZUR_BENCH_REPORT");
    if (file.isEmpty())
        return;
    QFile f(file);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write(text.toUtf8() + '\n');
}

} // namespace testsupport
