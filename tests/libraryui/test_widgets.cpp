/*
 * Drives a flow layout, an editable label, two check chips, an item delegate, a drag payload and a
 * size formatter through their public calls and compares the results with fixed values. QTest runs
 * the private slots as tests, except those ending in _data, which fill the rows that the slot of
 * the same name reads with QFETCH. Widgets live on a test's stack or under a host there, so no
 * state passes from one test to the next. A failed QVERIFY or QCOMPARE leaves the slot at once.
 */
#include "EditLabel.h"
#include "LabelCheckWidget.h"
#include "ResourceItemStyleDelegate.h"
#include "ResourceListWidget.h"
#include "ResourcePropertyWidget.h"
#include "SearchTypeLabel.h"
#include "TolvaFlowLayout.h"

#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

// A widget of a fixed size hint for the flow layout.
class Box : public QWidget
{
public:
    explicit Box(int w, QWidget *parent) : QWidget(parent), mW(w) {}
    // Hint and minimum agree, so a box has one size whichever the layout asks for. Its height of
    // 20 plus a gap of 6 gives the row step of 26 expected below.
    QSize sizeHint() const override { return QSize(mW, 20); }
    QSize minimumSizeHint() const override { return QSize(mW, 20); }

private:
    int mW;
};

class TestWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void flowLayoutWraps_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("ys");
        // Three boxes and two gaps need 3 * 100 + 2 * 6 = 312, four need 418, so 330 holds three
        // in a row.
        QTest::newRow("330") << 330 << QList<int>{0, 0, 0, 26, 26};
        // A row that would fill the width exactly still wraps: at 312 two boxes stay in a row and
        // the fifth lands at y 52.
        QTest::newRow("312") << 312 << QList<int>{0, 0, 26, 26, 52};
    }
    void flowLayoutWraps()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, ys);
        QWidget host;
        auto *flow = new TolvaFlowLayout(&host, 0, 6, 6);
        QList<Box *> boxes;
        for (int i = 0; i < 5; ++i)
        {
            boxes << new Box(100, &host);
            flow->addWidget(boxes.last());
        }
        const int h = flow->heightForWidth(width);
        // Measuring moves nothing.
        QCOMPARE(boxes.first()->geometry().topLeft(), QPoint(0, 0));
        flow->setGeometry(QRect(0, 0, width, h));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(boxes.at(i)->geometry().y(), ys.at(i));
        QCOMPARE(h, ys.last() + 20);
    }
    void flowLayoutEdges()
    {
        QWidget host;
        auto *flow = new TolvaFlowLayout(&host, 3, 6, 6);
        // With no items the height is the margin twice, 3 + 3.
        QCOMPARE(flow->heightForWidth(200), 6);
        auto *wide = new Box(500, &host);
        auto *next = new Box(50, &host);
        flow->addWidget(wide);
        flow->addWidget(next);
        QVERIFY(!flow->itemAt(-1));
        QVERIFY(!flow->itemAt(2));
        QVERIFY(!flow->takeAt(2));
        QCOMPARE(flow->count(), 2);
        flow->setGeometry(QRect(0, 0, 200, 100));
        // A box wider than the 200 available still takes the first row rather than leaving it
        // empty; the next one follows at 3 + 20 + 6 = 29.
        QCOMPARE(wide->geometry().topLeft(), QPoint(3, 3));
        QCOMPARE(next->geometry().topLeft(), QPoint(3, 29));
        // The largest single item plus both margins, 500 + 6 by 20 + 6, not the sum of the rows.
        QCOMPARE(flow->minimumSize(), QSize(506, 26));
    }

    void editLabelCommits()
    {
        EditLabel label(QStringLiteral("name"));
        label.resize(100, 20);
        label.show();
        QSignalSpy changed(&label, &EditLabel::customTextChanged);
        QTest::mouseDClick(&label, Qt::LeftButton);
        QLineEdit *editor = label.editor();
        QVERIFY(editor);
        // Starting again while editing must keep the open editor, or text typed so far would be
        // lost.
        label.StartEdit();
        QCOMPARE(label.editor(), editor);
        // Unchanged text: nothing emitted, editor gone.
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!label.editor());
        QCOMPARE(changed.count(), 0);

        label.StartEdit();
        // The first editor is finished by now, so its pointer has to be fetched again before use.
        editor = label.editor();
        editor->setText(QStringLiteral("other"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("other"));
        QCOMPARE(label.text(), QStringLiteral("other"));
        // The focus-out after the key commit is no longer seen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The null receiver above runs every pending deleteLater(), so a second commit from a
        // dying editor would be counted here.
        QCOMPARE(changed.count(), 1);
    }
    void editLabelCutsLongText()
    {
        const QString longText(30, QLatin1Char('x'));
        EditLabel label(longText);
        QSignalSpy changed(&label, &EditLabel::customTextChanged);
        label.StartEdit();
        // The 30 characters arrive in the editor as 24, so Enter without any typing already counts
        // as a change and emits once.
        QCOMPARE(label.editor()->text().size(), 24);
        QTest::keyClick(label.editor(), Qt::Key_Enter);
        QCOMPARE(label.text().size(), 24);
        QCOMPARE(changed.count(), 1);
    }

    void checkChipOnlyReportsPress()
    {
        LabelCheckWidget chip;
        QSignalSpy pressed(&chip, &LabelCheckWidget::mousePressedSignal);
        QTest::mousePress(&chip, Qt::RightButton);
        QCOMPARE(pressed.count(), 1);
        // A press only emits the signal, whichever of the tested buttons is used; the state moves
        // when the owner calls setChecked().
        QVERIFY(!chip.isChecked());
        chip.setChecked(true);
        QCOMPARE(chip.findChild<QLabel *>("iconLabel")->property("customCheck").toBool(), true);
    }
    void searchChipMirrorsState()
    {
        SearchTypeLabel chip(QStringLiteral("关键字"));
        QSignalSpy pressed(&chip, &SearchTypeLabel::mousePressedSignal);
        QTest::mousePress(&chip, Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
        QVERIFY(!chip.customCheck());
        chip.setCustomCheck(true);
        for (const char *name : {"panelFrame", "textLabel", "iconLabel"})
            QCOMPARE(chip.findChild<QWidget *>(name)->property("customCheck").toBool(), true);
        QCOMPARE(chip.findChild<QLabel *>("textLabel")->text(), QStringLiteral("关键字"));
    }

    void delegateSizes_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("tile");
        // The sizes follow 192 * scale + 2 by 148 * scale + 2. The 2 is not scaled, so 0.5 gives
        // 98 by 76 and not half of 194 by 150.
        QTest::newRow("2.0") << 2.0 << QSize(386, 298);
        QTest::newRow("1.0") << 1.0 << QSize(194, 150);
        QTest::newRow("0.5") << 0.5 << QSize(98, 76);
    }
    void delegateSizes()
    {
        QFETCH(double, scale);
        QFETCH(QSize, tile);
        ResourceItemStyleDelegate d;
        d.setScale(scale);
        QCOMPARE(d.sizeHint(QStyleOptionViewItem(), QModelIndex()), tile);
    }
    void delegateFitsThumbnail()
    {
        ResourceItemStyleDelegate d;
        const QRect tile(0, 0, 194, 150);
        // A larger picture shrinks to the 190 pixels between the side insets and keeps its ratio:
        // 100 * 190 / 400 = 47.5, cut to 47.
        QCOMPARE(d.thumbnailRect(tile, QSize(400, 100)), QRect(2, 30, 190, 47));
        // A smaller picture is centred but not enlarged: x is (194 - 100) / 2 = 47.
        QCOMPARE(d.thumbnailRect(tile, QSize(100, 50)), QRect(47, 29, 100, 50));
    }

    void dragPayload()
    {
        const QStringList paths{"/m/a b.mp4", "/m/c.png", "/m/d.mp3"};
        QScopedPointer<QMimeData> data(ResourceListWidget::makeDragData(paths));
        // Reading the leading qint32 count by hand pins the format itself, which a round trip
        // through readDragData() alone would not.
        QDataStream in(data->data("resListItemData"));
        qint32 n = 0;
        in >> n;
        QCOMPARE(n, 3);
        QCOMPARE(ResourceListWidget::readDragData(data.data()), paths);
        // Of the three paths only the first is offered as a URL; the whole list travels in the
        // custom format.
        QCOMPARE(data->urls().size(), 1);
        QCOMPARE(data->urls().first().toLocalFile(), paths.first());
        // A count that lies about the content reads only what is there.
        QByteArray bad;
        QDataStream out(&bad, QIODevice::WriteOnly);
        out << qint32(1000000) << QStringLiteral("x");
        QMimeData lying;
        lying.setData("resListItemData", bad);
        QCOMPARE(ResourceListWidget::readDragData(&lying), QStringList{"x"});
        QMimeData none;
        QVERIFY(ResourceListWidget::readDragData(&none).isEmpty());
    }

    void sizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // QTest checks the value types of a row against its columns at run time, hence the qint64
        // casts.
        QTest::newRow("0") << qint64(0) << "0 M";
        QTest::newRow("1M") << qint64(1048576) << "1 M";
        QTest::newRow("1.5M") << qint64(1572864) << "1.5 M";
        // Bytes are divided by 1048576 and shown with six significant digits, so 2 TiB, or 2097152
        // M, turns to exponent form.
        QTest::newRow("big") << qint64(123456789) << "117.738 M";
        QTest::newRow("2TiB") << qint64(2199023255552) << "2.09715e+06 M";
    }
    void sizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ResourcePropertyWidget::sizeText(bytes), text);
    }
};

QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
