// SPDX-License-Identifier: GPL-3.0-or-later
#include "history.h"

#include <QTest>

#include <vector>

namespace {

Sections Table(int count, const QString& text) {
    Sections sections;
    sections.Resize(count);
    for (int i = 0; i < count; ++i) {
        sections[i].Name = QStringLiteral("Раздел %1").arg(i);
        sections[i].Text = text;
    }
    return sections;
}

} // namespace

// The history's own promises, beyond what the browse window shows of them: an edit costs
// what it changed, and the history stays within its bound, dropping its oldest changes.
class TestHistory : public QObject {
    Q_OBJECT

private slots:
    // An edit holds the changed middle of the text and the name only where it changed: one
    // letter changed in 30,000 costs a few bytes, and the step still takes it all back.
    void anEditHoldsWhatItChanged_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("renamed");
        const QString text = QString(15000, u'а') + QString(15000, u'б');
        QString one = text;
        one[15000] = u'в';
        QTest::newRow("one letter in the middle") << text << one << false;
        QTest::newRow("a letter added at the end") << text << text + u'!' << false;
        QTest::newRow("a letter taken from the start") << text << text.mid(1) << false;
        QTest::newRow("renamed only") << text << text << true;
        QTest::newRow("a repeated letter added")
            << QString(30000, u'а') << QString(30001, u'а') << false;
    }
    void anEditHoldsWhatItChanged() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, renamed);
        Sections sections = Table(3, before);
        const Section old = sections[1];
        Section changed = old;
        changed.Text = after;
        if (renamed)
            changed.Name = QStringLiteral("Новое имя");
        History history;
        history.Do(std::make_unique<EditCommand>(1, old, changed), sections);
        QCOMPARE(sections[1].Text, after);
        QCOMPARE(sections[1].Name, changed.Name);
        QVERIFY2(history.Bytes() < 1024, qPrintable(QString::number(history.Bytes())));
        history.Undo(sections);
        QCOMPARE(sections[1], old);
        history.Redo(sections);
        QCOMPARE(sections[1].Text, after);
        QCOMPARE(sections[1].Name, changed.Name);
    }

    // Past its bound the history drops its oldest changes first and keeps the newest; the
    // saved state among the dropped ones can be reached no more, and what is kept still
    // undoes in order.
    void theHistoryStaysWithinItsBound() {
        Sections sections = Table(1, QString());
        History history(64 * 1024);
        history.MarkSaved();
        for (int i = 0; i < 2000; ++i)
            history.Do(std::make_unique<AddCommand>(QString(40, u'я') + QString::number(i)),
                       sections);
        QVERIFY2(history.Bytes() <= 64 * 1024, qPrintable(QString::number(history.Bytes())));
        QVERIFY(history.Count() < 2000);
        QVERIFY(history.Count() > 100);
        const size_t kept = history.Count();
        for (size_t i = 0; i < kept; ++i)
            history.Undo(sections);
        QVERIFY(!history.CanUndo());
        QCOMPARE(sections.HighestIndex(), int(2000 - kept));
        QVERIFY2(history.Unsaved(), "the dropped saved state counts as reached");
    }

    // What the bound counts is what each change holds: a delete its whole section, a drop
    // every section it added; the bytes of undone changes that a new change drops are
    // forgotten; and the newest change stays even where it alone is past the bound.
    void theBoundCountsWhatEachChangeHolds() {
        const QString big(50000, u'т');
        Sections sections = Table(3, big);
        History history(1 << 20);
        history.Do(std::make_unique<DeleteCommand>(1), sections);
        QVERIFY2(history.Bytes() >= qsizetype(big.size() * sizeof(QChar)),
                 qPrintable(QString::number(history.Bytes())));
        std::vector<Section> dropped(3000, Section{QString(100, u'д'), 0, QStringLiteral("Файл")});
        const qsizetype before = history.Bytes();
        history.Do(std::make_unique<DropCommand>(std::move(dropped)), sections);
        QVERIFY2(history.Bytes() - before >= qsizetype(3000 * 100 * sizeof(QChar)),
                 qPrintable(QString::number(history.Bytes() - before)));
        // Both undone, then a small change: the undone bytes go with them.
        history.Undo(sections);
        history.Undo(sections);
        history.Do(std::make_unique<AddCommand>(QStringLiteral("Новый")), sections);
        QCOMPARE(history.Count(), size_t(1));
        QVERIFY2(history.Bytes() < 1000, qPrintable(QString::number(history.Bytes())));
        // A change larger than the whole bound is kept, alone, and still undoes.
        History small(1000);
        Sections table = Table(2, big);
        small.Do(std::make_unique<AddCommand>(QStringLiteral("Малый")), table);
        small.Do(std::make_unique<DeleteCommand>(0), table);
        QCOMPARE(small.Count(), size_t(1));
        QVERIFY(small.CanUndo());
        small.Undo(table);
        QCOMPARE(table[0].Text, big);
        QCOMPARE(table.HighestIndex(), 2);
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
