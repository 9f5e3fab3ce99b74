#pragma once

// Binds the drivers to simulated readers in a temporary folder, with settings the test sets
// and the drivers' messages recorded.
#include "tests/support/Recorders.h"
#include "devices/CardReaderLibraries.h"
#include "devices/SimulatedCardReaders.h"

#include <QTemporaryDir>
#include <QtTest>

struct FixedCardReaderSettings : devices::CardReaderSettings {
    QString key = QStringLiteral("3c9a07d51e8b");
    QString code = QStringLiteral("A1B2C3");
    QString contactlessSectorKey() const override { return key; }
    QString contactSecurityCode() const override { return code; }
};

class CardReaderFixture {
public:
    CardReaderFixture()
        : settings(std::make_shared<FixedCardReaderSettings>())
    {
        devices::bindCardReaderLibraries(devices::simulatedCardReaderLibraries(dir.path()), settings);
    }
    ~CardReaderFixture()
    {
        devices::bindCardReaderLibraries({}, nullptr);
    }

    // Runs zur-cardsim's command; fails the test when it is refused.
    void sim(const QStringList &args)
    {
        QString output;
        QTextStream out(&output);
        const int rc = devices::runCardSimCommand(args, dir.path(), out);
        QVERIFY2(rc == 0, qPrintable(output));
    }
    QJsonObject card(const char *kind) const
    {
        return devices::SimulatedReaderFile(dir.path(), QString::fromLatin1(kind)).card();
    }

    QTemporaryDir dir;
    std::shared_ptr<FixedCardReaderSettings> settings;
    // The texts of the boxes shown so far (all titled "提示").
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &b : boxes.boxes())
            texts << b.title + u'|' + b.text;
        return texts.replaceInStrings(QStringLiteral("提示|"), QString());
    }
    testsupport::BoxRecorder boxes;
};
