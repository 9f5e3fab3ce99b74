#pragma once

// The print queue of the test run: a raw queue on the run's own CUPS server whose printer
// keeps each job it receives as a file (scripts/test-devices.sh). A test that prints on it
// makes it the default printer the programs see, and reads back what came out of CUPS.
#include "common/Seams.h"
#include "tests/support/ExternalTools.h"

#include <QDir>
#include <QSet>
#include <QtTest>

namespace testsupport {

class PrintQueue {
public:
    PrintQueue()
        : m_previous(common::setDefaultPrinterHandler([] { return name(); }))
    {
        m_seen = jobs();
    }
    ~PrintQueue() { common::setDefaultPrinterHandler(m_previous); }
    PrintQueue(const PrintQueue &) = delete;
    PrintQueue &operator=(const PrintQueue &) = delete;

    // The queue's name; "" when the run has no print server (the test skips).
    static QString name() { return qEnvironmentVariable("ZUR_TEST_CUPS_PRINTER"); }

    // The next job printed since the last one taken whose text holds `marker` (the suite's
    // processes share the queue), waiting up to 30 s for CUPS to deliver it; "" when none came.
    QString nextJob(const QString &marker)
    {
        QString found;
        const bool came = QTest::qWaitFor([&] {
            for (const QString &job : jobs()) {
                if (m_seen.contains(job))
                    continue;
                if (pdfText(job).contains(marker)) {
                    m_seen.insert(job);
                    found = job;
                    return true;
                }
            }
            return false;
        }, 30000);
        return came ? found : QString();
    }

    // pdfinfo's "Page size:" line of a job, e.g. "226.772 x 368.504 pts".
    static QString pageSize(const QString &job)
    {
        const QString info = toolOutput(QStringLiteral("pdfinfo"), {job});
        for (const QString &line : info.split(u'\n'))
            if (line.startsWith(QLatin1String("Page size:")))
                return line.mid(10).trimmed();
        return {};
    }

private:
    // Whole jobs only: the printer renames a job when the last byte is in.
    static QSet<QString> jobs()
    {
        QSet<QString> out;
        const QDir folder(qEnvironmentVariable("ZUR_TEST_CUPS_JOBS"));
        for (const QString &file : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            out.insert(folder.filePath(file));
        return out;
    }

    common::DefaultPrinterHandler m_previous;
    QSet<QString> m_seen;
};

} // namespace testsupport
