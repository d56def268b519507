/*
 * Checks the command list shipped as a CSV resource, how VtMacroManager::readCommands turns it
 * into a map from command to remark, and the widget that shows and filters that map. The map is
 * read once in initTestCase and shared by the later tests, which do not change it. The format
 * tests read the raw bytes again, so they do not depend on the reader. Several expected counts
 * belong to the present content of the resource and have to be adapted when commands are added or
 * removed.
 */
#include "VtMacroCmdlineWidget.h"
#include "VtMacroManager.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {
const QString kList = QStringLiteral(":/src/xls/MA宏指令.csv");

// Gives an empty array when the resource cannot be opened, so that fileFormat then fails at its
// first check.
QByteArray listBytes()
{
    QFile file(kList);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Field separators of a CSV line outside quoted text.
int separators(const QString &line)
{
    int count = 0;
    bool quoted = false;
    for (QChar c : line)
    {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            ++count;
    }
    return count;
}

// Returns the first column in display order, so comparing it with the keys of a map checks the
// sorting too.
QStringList treeKeys(QTreeWidget *tree)
{
    QStringList keys;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        keys.append(tree->topLevelItem(i)->text(0));
    return keys;
}
} // namespace

class TestVtMacroCmdlineWidget : public QObject
{
    Q_OBJECT

private:
    QMap<QString, QString> mCommands;

private slots:
    void initTestCase() { mCommands = VtMacroManager::readCommands(kList); }

    void fileFormat()
    {
        const QByteArray bytes = listBytes();
        // The file starts with the three bytes of the UTF-8 byte order mark, which mid(3) below
        // cuts off before decoding.
        QVERIFY(bytes.startsWith("\xef\xbb\xbf"));
        QVERIFY(bytes.endsWith("\r\n"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // 324 lines, each ended by CR LF, split into 325 parts.
        QCOMPARE(lines.size(), 325); // the last line end leaves an empty part
        QVERIFY(lines.last().isEmpty());
        int plain = 0;
        for (int i = 0; i < 324; ++i)
        {
            // Three separators mean four fields on each line.
            QCOMPARE(separators(lines.at(i)), 3);
            QVERIFY(!lines.at(i).contains(QLatin1Char('\n')));
            // Two commas at the end mean that the last two fields are empty, so the line has no
            // more than a command and a remark.
            if (lines.at(i).endsWith(QStringLiteral(",,")))
                ++plain;
        }
        QCOMPARE(plain, 308);
        QVERIFY(lines.first().startsWith(QStringLiteral("$[Dollar] ,\"")));
    }

    void keysAndRemarks()
    {
        // The file has 324 lines but 321 commands, because Fader, Form and Remove each occur twice
        // and a map keeps one entry for a key.
        QCOMPARE(mCommands.size(), 321);
        // QMap sorts its keys by character code, so the quotation mark comes before the dollar
        // sign and the full-width bracket comes last. Within the brackets plus sorts before minus.
        const QStringList keys = mCommands.keys();
        QCOMPARE(keys.at(0), QStringLiteral("\"Quotation marks \"\"\"\"\""));
        QCOMPARE(keys.at(1), QStringLiteral("$[Dollar]"));
        QCOMPARE(keys.at(2), QStringLiteral("<<< (Skip+)"));
        QCOMPARE(keys.last(), QStringLiteral("（-）[Minus]"));
        for (const char *key : {"At @", "Asterisk *", "ChangeDest (CD)", "Rate 1",
                                "LeaveSession（LS）", "（+）[Plus]", "Go", "Store", "Assign"})
            QVERIFY2(mCommands.contains(QString::fromUtf8(key)), key);

        // The value is everything after the first comma of the line, including the commas of the
        // empty fields.
        QCOMPARE(mCommands.value("ClearAll"), QStringLiteral("清空编程。,,"));
        QCOMPARE(mCommands.value("Logout"), QStringLiteral("退出。语法;Logout,,"));
        // This remark has a comma of its own outside quotes. Together with the one after the key
        // and the one at the end it makes up the three separators of the line.
        QCOMPARE(mCommands.value("OnOffTime"),
                 QStringLiteral("当执行器转换到开 On 或关 Off, 依照推子的位置调整换场时间。,"));
        // The value is not unquoted: the outer quotation marks and the doubled ones inside stay as
        // they are in the file.
        const QString version = mCommands.value("Version");
        QVERIFY(version.startsWith(QLatin1Char('"')));
        QVERIFY(version.endsWith(QStringLiteral("\",,")));
        QVERIFY(version.contains(QStringLiteral("\"\"Version\"\"")));
        QVERIFY(mCommands.value("$[Dollar]").startsWith(QLatin1Char('"')));
    }

    void laterLineWins_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Fader") << "Fader";
        QTest::newRow("Form") << "Form";
        QTest::newRow("Remove") << "Remove";
    }

    void laterLineWins()
    {
        QFETCH(QString, key);
        const QStringList lines = QString::fromUtf8(listBytes().mid(3)).split("\r\n");
        // Picks the lines that start with exactly this key and a comma, then cuts off the key,
        // leaving the remarks in file order. The key is escaped because it goes into a regular
        // expression.
        const QStringList matching = lines.filter(QRegExp("^" + QRegExp::escape(key) + ","))
                                         .replaceInStrings(QRegExp("^[^,]*,"), QString());
        QCOMPARE(matching.size(), 2);
        // The two remarks must differ, or the check below could not tell which line won.
        QVERIFY(matching.at(0) != matching.at(1));
        // The stored value has its outer blanks removed and inner runs of white space reduced to
        // one blank, so the raw text needs the same treatment.
        QCOMPARE(mCommands.value(key), matching.at(1).simplified());
    }

    void wholeList()
    {
        VtMacroCmdlineWidget widget(mCommands);
        QCOMPARE(widget.objectName(), QStringLiteral("VtMacroCmdlineWidget"));
        QVERIFY(widget.findChild<QToolButton *>("mSearchBtn"));
        auto *tree = widget.findChild<QTreeWidget *>();
        QCOMPARE(tree->columnCount(), 2);
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("指令"));
        QCOMPARE(tree->headerItem()->text(1), QStringLiteral("备注"));
        QCOMPARE(tree->indentation(), 0);
        QVERIFY(tree->header()->stretchLastSection());
        // The rows stand in the sorted order of the map and not in that of the file.
        QCOMPARE(treeKeys(tree), mCommands.keys());

        // value(0) gives null when nothing is found, which the next check reports before the item
        // is used.
        QTreeWidgetItem *clearAll = tree->findItems("ClearAll", Qt::MatchExactly).value(0);
        QVERIFY(clearAll);
        QCOMPARE(clearAll->text(1), QStringLiteral("清空编程。,,"));
        QCOMPARE(clearAll->toolTip(1), QStringLiteral("清空编程。,,"));
        QCOMPARE(clearAll->toolTip(0), QStringLiteral("ClearAll"));
        QCOMPARE(clearAll->data(1, Qt::UserRole).toString(), QStringLiteral("清空编程。,,"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("keyword, any case") << "fade";
        QTest::newRow("remark only") << "推子";
        // The trailing blank is part of the search text, so an "Off" at the very end of a key or
        // remark does not match by itself.
        QTest::newRow("with blank, not trimmed") << "Off ";
        QTest::newRow("nothing matches") << "zzzz";
    }

    void search()
    {
        QFETCH(QString, text);
        VtMacroCmdlineWidget widget(mCommands);
        auto *tree = widget.findChild<QTreeWidget *>();
        // Setting the text is enough to filter the tree. The search button is not pressed.
        widget.findChild<QLineEdit *>()->setText(text);
        QStringList expected;
        // Works out the result independently of filterCommands. Walking the map gives the keys in
        // the same order as the tree shows them.
        for (auto it = mCommands.cbegin(); it != mCommands.cend(); ++it)
            if (it.key().contains(text, Qt::CaseInsensitive) ||
                it.value().contains(text, Qt::CaseInsensitive))
                expected.append(it.key());
        QCOMPARE(treeKeys(tree), expected);
        if (text == QLatin1String("fade"))
        {
            for (const char *key : {"Fade", "FadePath", "Fader", "FaderPage", "MasterFade"})
                QVERIFY2(expected.contains(key), key);
        }
        if (text == QStringLiteral("推子"))
        {
            QVERIFY(expected.size() > 1);
            QVERIFY(expected.contains("OnOffTime")); // only its remark speaks of faders
        }
        widget.findChild<QLineEdit *>()->clear();
        // An empty search text brings back all commands.
        QCOMPARE(tree->topLevelItemCount(), 321);
    }

    void refillClearsCurrent()
    {
        VtMacroCmdlineWidget widget(mCommands);
        QList<QTreeWidgetItem *> currents;
        connect(&widget, &VtMacroCmdlineWidget::currentItemChanged,
                [&](QTreeWidgetItem *current, QTreeWidgetItem *) { currents.append(current); });
        auto *tree = widget.findChild<QTreeWidget *>();
        tree->setCurrentItem(tree->topLevelItem(3));
        QCOMPARE(currents.size(), 1);
        QCOMPARE(currents.last(), tree->topLevelItem(3));
        widget.findChild<QLineEdit *>()->setText("Go");
        // Filtering rebuilds the tree and so drops the current item. How many signals that takes
        // is left open, but the last one must carry null, so a receiver does not keep a pointer to
        // a deleted item.
        QVERIFY(currents.size() >= 2);
        QCOMPARE(currents.last(), nullptr);
        QVERIFY(!tree->currentItem());
    }

    void filterWithoutWidgetMap()
    {
        QMap<QString, QString> small{{"Go", "执行"}, {"Store", "储存 go"}, {"Off", "关闭"}};
        VtMacroCmdlineWidget widget(small);
        QCOMPARE(widget.filterCommands(QString()), small);
        // Store matches through its remark, which contains "go" in lower case, and Go through its
        // key.
        QCOMPARE(widget.filterCommands("GO").keys(), (QStringList{"Go", "Store"}));
        QCOMPARE(widget.filterCommands("关").keys(), QStringList{"Off"});
    }
};

QTEST_MAIN(TestVtMacroCmdlineWidget)
#include "test_VtMacroCmdlineWidget.moc"
