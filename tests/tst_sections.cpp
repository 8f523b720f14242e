#include "failure.h"
#include "scriptedtoolkit.h"
#include "sections.h"

#include <QTest>

namespace {

// A table of the given names with texts of the given lengths.
Sections Table(const QStringList& names, const QList<int>& textLengths = {}) {
    Sections sections;
    ResetSections(sections);
    sections[0].Name = names.value(0);
    for (qsizetype i = 1; i < names.size(); ++i)
        AppendSection(sections, names[i]);
    for (qsizetype i = 0; i < std::min(textLengths.size(), names.size()); ++i)
        sections[int(i)].Text = QString(textLengths[i], u'x');
    return sections;
}

QStringList Labels(const Sections& sections) {
    QStringList labels;
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        labels.append(SectionLabel(sections, i));
    return labels;
}

} // namespace

class TestSections : public QObject {
    Q_OBJECT

private slots:
    void resetLeavesOneEmptyEntry() {
        Sections sections = Table({"A", "B"}, {3, 4});
        ResetSections(sections);
        QCOMPARE(sections.HighestIndex(), 0);
        QCOMPARE(sections[0], Section());
        QCOMPARE(SectionLabel(sections, 0), QStringLiteral(" (0)"));
    }

    void appendAddsAnEmptyEntryWithItsName() {
        ScriptedToolkit ui;
        Sections sections = Table({"Intro", "Next"}, {500});
        RecalcOffsets(sections, ui);
        AppendSection(sections, QString());
        AppendSection(sections, QStringLiteral("Раздел1"));
        QCOMPARE(Labels(sections), QStringList({"Intro (0)", "Next (500)", " (0)", "Раздел1 (0)"}));
        QCOMPARE(sections[0].Text.size(), 500);
    }

    void labelsShowTheOffsetAsItStands() {
        Sections sections = Table({"Intro", "Part"});
        sections[0].Offset = 125;
        sections[1].Offset = -12;
        QCOMPARE(Labels(sections), QStringList({"Intro (125)", "Part (-12)"}));
    }

    void deleteRemovesOneEntry_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("middle keeps stale offset")
            << QStringList{"A", "B", "C"} << 1 << QStringList{"A (0)", "C (7)"};
        QTest::newRow("last") << QStringList{"A", "B", "C"} << 2 << QStringList{"A (0)", "B (3)"};
        QTest::newRow("first of two") << QStringList{"A", "B"} << 0 << QStringList{"B (3)"};
        QTest::newRow("only entry") << QStringList{"A"} << 0 << QStringList{" (0)"};
        QTest::newRow("below range")
            << QStringList{"A", "B"} << -1 << QStringList{"A (0)", "B (3)"};
        QTest::newRow("above range") << QStringList{"A", "B"} << 2 << QStringList{"A (0)", "B (3)"};
    }
    void deleteRemovesOneEntry() {
        QFETCH(QStringList, names);
        QFETCH(int, index);
        QFETCH(QStringList, labels);
        ScriptedToolkit ui;
        Sections sections = Table(names, {3, 4, 5});
        RecalcOffsets(sections, ui);
        DeleteSection(sections, index);
        QCOMPARE(Labels(sections), labels);
    }

    void recalcCountsTextCharactersOnly_data() {
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QList<int>>("offsets");
        QTest::newRow("example") << QList<int>{5, 3, 0, 2} << QList<int>{0, 5, 8, 8};
        QTest::newRow("empty texts") << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
        QTest::newRow("one long entry") << QList<int>{100000} << QList<int>{0};
        QTest::newRow("up to the limit") << QList<int>{32767, 5} << QList<int>{0, 32767};
    }
    void recalcCountsTextCharactersOnly() {
        QFETCH(QList<int>, lengths);
        QFETCH(QList<int>, offsets);
        ScriptedToolkit ui;
        Sections sections = Table(QStringList(lengths.size(), QStringLiteral("n")), lengths);
        for (int i = 0; i <= sections.HighestIndex(); ++i)
            sections[i].Offset = 999;
        RecalcOffsets(sections, ui);
        QList<int> got;
        for (int i = 0; i <= sections.HighestIndex(); ++i)
            got.append(sections[i].Offset);
        QCOMPARE(got, offsets);
        QVERIFY(ui.Messages.isEmpty());
    }

    void recalcPastTheFieldWarnsOnceAndHoldsTheLimit() {
        ScriptedToolkit ui;
        Sections sections = Table({"a", "b", "c", "d"}, {32768, 1, 70000, 1});
        RecalcOffsets(sections, ui);
        QCOMPARE(Labels(sections), QStringList({"a (0)", "b (32767)", "c (32767)", "d (32767)"}));
        QCOMPARE(ui.Messages.size(), 1);
        QCOMPARE(ui.Messages[0].Text, QStringLiteral("Error compiling"));
        QCOMPARE(ui.Messages[0].Title, QString());
        QCOMPARE(ui.Messages[0].Kind, Icon::None);
        RecalcOffsets(sections, ui);
        QCOMPARE(ui.Messages.size(), 2);
    }

    void aTableTooLargeForMemoryFails() {
        Sections sections = Table({"keep"});
        QVERIFY_THROWS_EXCEPTION(Failure, sections.Resize(qint64(1) << 32));
        QVERIFY_THROWS_EXCEPTION(Failure, sections.Resize(2000000000));
        QCOMPARE(Labels(sections), QStringList{"keep (0)"});
    }
};

QTEST_GUILESS_MAIN(TestSections)
#include "tst_sections.moc"
