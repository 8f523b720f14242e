// SPDX-License-Identifier: GPL-3.0-or-later
#include "history.h"

#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
