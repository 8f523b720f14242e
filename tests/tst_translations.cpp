// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

// The Russian reasons: each one translated, with every placeholder of its English source,
// so that no reason shows in English or loses a number or a name.
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void everyReasonIsTranslatedWithItsPlaceholders() {
        // The translations as kept, or, where the test command names one, a copy brought up
        // to date with the sources.
        const QString path = qEnvironmentVariableIsSet("VELMORA_TS")
                                 ? qEnvironmentVariable("VELMORA_TS")
                                 : QStringLiteral(TS_PATH);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString source;
        int messages = 0;
        const QRegularExpression placeholder(QStringLiteral("%\\d"));
        auto placeholders = [&](const QString& text) {
            QSet<QString> found;
            for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
                found.insert(m.captured());
            return found;
        };
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"source") {
                source = xml.readElementText();
            } else if (xml.name() == u"translation") {
                // A reason the sources no longer hold.
                const QStringView type = xml.attributes().value(QStringLiteral("type"));
                if (type == u"vanished" || type == u"obsolete")
                    continue;
                const bool unfinished =
                    xml.attributes().value(QStringLiteral("type")) == QStringLiteral("unfinished");
                const QString translation = xml.readElementText();
                QVERIFY2(!unfinished && !translation.isEmpty(), qPrintable(source));
                QCOMPARE(placeholders(translation), placeholders(source));
                ++messages;
            }
        }
        QVERIFY(!xml.hasError());
        QVERIFY(messages > 0);
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
