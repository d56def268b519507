/*
 * Tests the main window: tabs, title, closing, skin, EDID pictures, and whether every text and
 * page fits. The helpers on top return lists of fault texts instead of failing at once, so one run
 * reports every misfit; cutText judges a single control, layoutFaults one page, and pageFaults
 * walks through the tabs and calls both levels. Tests share the DecodeOperator singleton and the
 * application's style sheet, so those that change them put them back. The virtual screen test
 * starts this same program a second time on an X server of its own.
 */
#include "DecdeThreadPool.h"
#include "DecodeOperator.h"
#include "DecodeShowEDIDImage.h"
#include "DecodeTool.h"
#include "FramelessHelper.h"
#include "MainPageLabels.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VAExtendedButtonListWidget.h"
#include "VtAppRestart.h"
#include "ui_DecodeTool.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QtMath>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// fittedGeometry_data() has a QMargins column, and QTest can only carry types known to the
// meta-object system.
Q_DECLARE_METATYPE(QMargins)

namespace {

QStringList tabLabels(const QTabWidget *tabs)
{
    QStringList labels;
    for (int i = 0; i < tabs->count(); ++i)
        labels << tabs->tabText(i);
    return labels;
}

// One control whose text does not fit where it is drawn.
QString cutText(QWidget *w)
{
    auto describe = [w](const QString &text, int need, int have) {
        return QStringLiteral("%1 (%2) \"%3\": needs %4 px, has %5 px")
            .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), text)
            .arg(need)
            .arg(have);
    };
    // Text with line breaks is as wide as its longest line: "ab\nabcd" needs the width of "abcd".
    auto widest = [](const QFontMetrics &fm, const QString &text) {
        int width = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            width = qMax(width, fm.horizontalAdvance(line));
        return width;
    };
    if (auto *label = qobject_cast<QLabel *>(w))
    {
        const QString text = label->text();
        // A wrapping label breaks its text into more lines instead of cutting it at the side, so
        // its width says nothing.
        if (text.isEmpty() || label->wordWrap())
            return QString();
        // The margin counts on both sides, the indent once. A contents width of 100 with margin 2
        // and indent 5 leaves 91. A negative indent lets Qt choose and counts as 0 here.
        const int have =
            label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
        int need = 0;
        // Measured with plain font metrics, the tags would count as text, so marked-up labels are
        // laid out in a document first. Auto format uses Qt's own guess about the text.
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            // A QTextDocument has a margin of its own by default, which would be added to the
            // width.
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            need = qCeil(doc.idealWidth());
        }
        else
        {
            need = widest(label->fontMetrics(), text);
        }
        // One pixel of slack for rounding: with 100 px available, 101 passes and 102 is reported.
        return need > have + 1 ? describe(text, need, have) : QString();
    }
    if (auto *box = qobject_cast<QComboBox *>(w))
    {
        // An editable box scrolls its text in a line edit, and an empty one has nothing to cut.
        if (box->isEditable() || box->count() == 0)
            return QString();
        // initFrom() copies only what all widgets share. The fields of a combo box are set by
        // hand, because the style uses them to place the edit field.
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = false;
        opt.frame = box->hasFrame();
        const int have =
            box->style()
                ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box)
                .width();
        // Every entry the user can pick, not only the current one.
        for (int i = 0; i < box->count(); ++i)
        {
            const QString text = box->itemText(i);
            int need = box->fontMetrics().horizontalAdvance(text);
            // An icon stands before the text; 4 px are counted as the gap between them.
            if (!box->itemIcon(i).isNull())
                need += box->iconSize().width() + 4;
            if (need > have)
                return describe(text, need, have);
        }
        return QString();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w))
    {
        QString text = button->text();
        // Drops the mark of a keyboard shortcut, which is not drawn: "&Open" becomes "Open". Of a
        // doubled sign the second one goes, so "A && B" becomes "A & B", as it appears on screen.
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (text.isEmpty())
            return QString();
        // A tool button that shows only its icon never draws its text, so a long text is no fault.
        if (auto *tool = qobject_cast<QToolButton *>(w))
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return QString();
        int have = button->contentsRect().width();
        int need = widest(button->fontMetrics(), text);
        // In check boxes and radio buttons the indicator takes part of the width. The style is
        // asked for the rectangle that remains for icon and text.
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
        {
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = text;
            opt.icon = button->icon();
            opt.iconSize = button->iconSize();
            have =
                button->style()
                    ->subElementRect(qobject_cast<QCheckBox *>(w) ? QStyle::SE_CheckBoxContents
                                                                  : QStyle::SE_RadioButtonContents,
                                     &opt, button)
                    .width();
        }
        if (!button->icon().isNull())
            need += button->iconSize().width() + 4;
        return need > have ? describe(text, need, have) : QString();
    }
    // Other widget types are not measured and count as fitting.
    return QString();
}

// Every cut text and every tab outside its bar, below one page.
QStringList layoutFaults(QWidget *page, const QString &where)
{
    QStringList faults;
    // A page larger than its tab needs a scroll bar: sideways or up and down.
    for (QScrollArea *scroll : page->findChildren<QScrollArea *>())
    {
        // Only the visible page has a valid layout, and only scroll areas named with this prefix
        // hold a whole page.
        if (!scroll->isVisible() || !scroll->objectName().startsWith(QLatin1String("scrollArea_")))
            continue;
        // A scroll bar's maximum is the number of pixels that do not fit, so 0 means that the
        // content fits.
        if (scroll->horizontalScrollBar()->maximum() > 0)
            faults << QStringLiteral("%1: the page needs %2 px more than the window's width")
                          .arg(where)
                          .arg(scroll->horizontalScrollBar()->maximum());
        if (scroll->verticalScrollBar()->maximum() > 0)
            faults << QStringLiteral("%1: the page needs %2 px more than the window's height")
                          .arg(where)
                          .arg(scroll->verticalScrollBar()->maximum());
    }
    // A table whose columns are wider than the table scrolls sideways.
    for (QAbstractItemView *view : page->findChildren<QAbstractItemView *>())
        if (view->isVisible() &&
            (qobject_cast<QTableView *>(view) || qobject_cast<QTreeView *>(view)) &&
            view->horizontalScrollBar()->maximum() > 0)
            faults << QStringLiteral("%1: table %2 needs %3 px more than its width")
                          .arg(where, view->objectName())
                          .arg(view->horizontalScrollBar()->maximum());
    // The search goes down through all levels, so it also meets the controls on visible pages of
    // inner tab widgets. pageFaults sorts out the double reports.
    for (QWidget *w : page->findChildren<QWidget *>())
    {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        // The item views' own cells are not controls of the page.
        if (w->parentWidget() &&
            qobject_cast<QAbstractItemView *>(w->parentWidget()->parentWidget()))
            continue;
        const QString fault = cutText(w);
        if (!fault.isEmpty())
            faults << where + QStringLiteral(": ") + fault;
    }
    return faults;
}

QStringList tabFaults(QTabWidget *tabs, const QString &where)
{
    QStringList faults;
    const QTabBar *bar = tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
    {
        const QRect r = bar->tabRect(i);
        // tabRect() is in the bar's coordinates and the bar's geometry in those of the tab widget,
        // hence two checks. right() is left + width - 1, so a bar of 1280 px is printed as
        // 0..1279.
        if (!bar->rect().contains(r) || !tabs->rect().contains(bar->geometry()))
            faults << QStringLiteral("%1: tab \"%2\" at %3..%4 outside its bar 0..%5")
                          .arg(where, tabs->tabText(i))
                          .arg(r.left())
                          .arg(r.right())
                          .arg(bar->width() - 1);
        // A tab can lie inside the bar and still be squeezed below the width of its text.
        const int need = bar->fontMetrics().horizontalAdvance(tabs->tabText(i));
        if (need > r.width())
            faults << QStringLiteral("%1: tab \"%2\" needs %3 px, has %4 px")
                          .arg(where, tabs->tabText(i))
                          .arg(need)
                          .arg(r.width());
    }
    return faults;
}

// The window's navigation: the tab bar, or the rows of tab buttons that stand
// in for it. Every tab has its place inside the window and reaches its page.
QStringList navigationFaults(QWidget *window, QTabWidget *tabs)
{
    if (tabs->tabBar()->isVisible())
        return tabFaults(tabs, QStringLiteral("tab bar"));
    QStringList faults;
    auto *rows = window->findChild<QWidget *>(QStringLiteral("widget_tabRows"));
    // Without rows there is nothing more to examine, so this one fault is the whole answer.
    if (!rows || !rows->isVisible())
        return {QStringLiteral("neither a tab bar nor tab rows are shown")};
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : rows->findChildren<QAbstractButton *>())
        if (b->isVisible())
            buttons << b;
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
        // Reading order, row by row: buttons at (200,0), (0,30) and (0,0) become (0,0), (200,0),
        // (0,30). Buttons of one row need the same y. Positions are relative to the parent, so the
        // buttons are taken to be direct children of the rows widget.
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList texts;
    for (QAbstractButton *b : buttons)
        texts << b->text();
    QStringList labels;
    for (int i = 0; i < tabs->count(); ++i)
        labels << tabs->tabText(i);
    // Compares texts, number and order at once. The click test below relies on button i standing
    // for tab i.
    if (texts != labels)
        faults << QStringLiteral("tab rows \"%1\" differ from the tabs \"%2\"")
                      .arg(texts.join('|'), labels.join('|'));
    const QRect inWindow(rows->mapTo(window, QPoint(0, 0)), rows->size());
    if (!window->rect().contains(inWindow))
        faults << QStringLiteral("tab rows outside the window");
    // The clicks below change the page, so the current one is remembered and restored at the end.
    const int before = tabs->currentIndex();
    for (int i = 0; i < buttons.size(); ++i)
    {
        QAbstractButton *b = buttons.at(i);
        if (!rows->rect().contains(b->geometry()))
            faults << QStringLiteral("tab \"%1\" outside its rows").arg(b->text());
        const QString cut = cutText(b);
        if (!cut.isEmpty())
            faults << QStringLiteral("tab rows: ") + cut;
        b->click();
        if (tabs->currentIndex() != i)
            faults << QStringLiteral("tab \"%1\" does not open its page").arg(b->text());
    }
    tabs->setCurrentIndex(before);
    return faults;
}

// Goes through every page of a tab widget and of the tab widgets inside it;
// each control is reported once. The top pages are saved as pictures.
QStringList pageFaults(QTabWidget *tabs, const QString &where, QSet<QString> &seen,
                       const QString &shotPrefix = QString())
{
    QStringList faults;
    auto addNew = [&](const QStringList &found) {
        for (const QString &f : found)
        {
            // Cuts off the place before the first ": ", so that a control met through an outer and
            // an inner page has the same key. "A / B: label" and "A / B / C: label" both become ":
            // label", and only the first is reported.
            const QString what = f.mid(f.indexOf(QStringLiteral(": ")));
            if (!seen.contains(what))
            {
                seen.insert(what);
                faults << f;
            }
        }
    };
    if (tabs->tabBar()->isVisible())
        addNew(tabFaults(tabs, where));
    const int before = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i)
    {
        tabs->setCurrentIndex(i);
        // Lets the page just opened be shown and laid out; its widths would be stale otherwise.
        QApplication::processEvents();
        QWidget *page = tabs->widget(i);
        const QString here = where + QStringLiteral(" / ") + tabs->tabText(i);
        addNew(layoutFaults(page, here));
        // Two digits keep the pictures in tab order: page 3 is saved as "03.png".
        if (!shotPrefix.isEmpty())
            tabs->window()->grab().save(shotPrefix +
                                        QStringLiteral("%1.png").arg(i, 2, 10, QLatin1Char('0')));
        // Recurses without a picture prefix, so inner pages are checked but not saved. The shared
        // set also catches tab widgets that are found from more than one level.
        for (QTabWidget *inner : page->findChildren<QTabWidget *>())
            if (inner->isVisible())
                faults << pageFaults(inner, here, seen);
    }
    tabs->setCurrentIndex(before);
    return faults;
}

QString screenshotFolder()
{
    // The folder is a sibling of VT_BIN_DIR, which has to be set: "/b/bin" gives "/b/screenshots".
    // Callers get the path with the ".." already resolved.
    const QString folder = qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}
} // namespace

class TestDecodeTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void tabsInOrder();
    void englishTabs();
    void debugPageOpensOnUdpClient();
    void removedPagesStayAlive();
    void titleFollowsLogin();
    void storedSizeStillEndsAt1280x768();
    void closeAsksEveryTime();
    void closeOk();
    void restartClosesWithoutQuestion();
    void settingButtonTogglesSkin();
    void titleDoubleClickTogglesMaximized();
    void edidButtonsShowTheirPicture_data();
    void edidButtonsShowTheirPicture();
    void edidPicturesAreDrawings();
    void layoutFitsTheWindow_data();
    void layoutFitsTheWindow();
    void fileListTakesTheFreeHeight();
    void screenshot();
    void fittedGeometry_data();
    void fittedGeometry();
    void fitsAVirtualScreen_data();
    void fitsAVirtualScreen();
    // A slot like the others so that it can be called by name on the command line. In a normal run
    // it skips itself.
    void fitsAVirtualScreenChild();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<MessageCatcher> m_catcher;
};

void TestDecodeTool::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    DecodeOperator::instance();
}

void TestDecodeTool::cleanupTestCase()
{
    // Takes the catcher down before m_env, which stays until the test object goes.
    m_catcher.reset();
}

void TestDecodeTool::init()
{
    // Frees the old catcher before the next is built, so two never exist together.
    m_catcher.reset();
    m_catcher = std::make_unique<MessageCatcher>();
    // A question for which a test queued no answer is answered with Ok, so it does not leave the
    // test waiting.
    m_catcher->setDefaultAnswer(QMessageBox::Ok);
    // Closing stores the window's size and state, so entries left by an earlier test are removed
    // before the next window reads them.
    DecodeOperator::instance()->settings()->remove(QStringLiteral("dialogSize"));
    DecodeOperator::instance()->settings()->remove(QStringLiteral("dialogIsMax"));
}

void TestDecodeTool::tabsInOrder()
{
    DecodeTool w;
    QCOMPARE(tabLabels(w.form()->tabWidget), kChineseTabs);
    QCOMPARE(w.form()->tabWidget->currentIndex(), 0);
    QVERIFY(w.form()->tabWidget->isVisible());
}

void TestDecodeTool::englishTabs()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm")));
    // Installed before the window is built, so its texts are translated from the start.
    QCoreApplication::installTranslator(&translator);
    {
        // The inner block destroys the window before the translator is removed; a removal sends a
        // language change to open windows.
        DecodeTool w;
        QCOMPARE(tabLabels(w.form()->tabWidget), kEnglishTabs);
        QCOMPARE(w.form()->tabWidget_3->tabText(0), QStringLiteral("Serial"));
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("4.9.0 (Not registered)")));
    }
    QCoreApplication::removeTranslator(&translator);
}

void TestDecodeTool::debugPageOpensOnUdpClient()
{
    DecodeTool w;
    const Ui::DecodeToolClass *ui = w.form();
    QCOMPARE(tabLabels(ui->tabWidget_2),
             QStringList({"Tcp server", "Tcp client", "Udp server", "Udp client"}));
    // Index 3 is the last of the four pages, "Udp client".
    QCOMPARE(ui->tabWidget_2->currentIndex(), 3);
    QCOMPARE(ui->tabWidget_3->count(), 1);
    QCOMPARE(ui->tabWidget_3->tabText(0), QStringLiteral("串口"));
}

void TestDecodeTool::removedPagesStayAlive()
{
    DecodeTool w;
    const Ui::DecodeToolClass *ui = w.form();
    for (QWidget *page :
         {ui->tab_starList, ui->tab_starTree, ui->tab_midi, ui->tab_loopback, ui->tab_support})
    {
        // The page is no tab any more, but the window is still its ancestor. So the form's
        // pointers to it stay valid and it is freed with the window.
        QCOMPARE(ui->tabWidget->indexOf(page), -1);
        QVERIFY(page);
        QVERIFY(w.isAncestorOf(page));
    }
}

void TestDecodeTool::titleFollowsLogin()
{
    DecodeOperator *op = DecodeOperator::instance();
    op->setAccountInfo(QJsonObject{{QStringLiteral("userName"), QStringLiteral("abc")}});
    DecodeTool w;
    // A user name is already known here; the title must go by the login state, not by the name.
    QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel助手 4.9.0 (未登录)"));
    op->setLoginState(true);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel助手 4.9.0  abc 专属"));
    op->setLoginState(false);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel助手 4.9.0 (未登录)"));
    op->setAccountInfo(QJsonObject());
    op->setLoginState(true);
    // Two spaces stand before the name and one after it, so with an empty name three remain.
    QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel助手 4.9.0   专属"));
    // Logs out again, because later windows read the same state.
    op->setLoginState(false);
}

void TestDecodeTool::storedSizeStillEndsAt1280x768()
{
    QSettings *s = DecodeOperator::instance()->settings();
    // A size unlike the expected one, so the comparison shows that the stored value does not win.
    s->setValue(QStringLiteral("dialogSize"), QSize(800, 600));
    s->setValue(QStringLiteral("dialogIsMax"), false);
    DecodeTool w;
    QCOMPARE(w.size(), QSize(1280, 768));
    QCOMPARE(w.form()->tabWidget->currentIndex(), 0);
    QCOMPARE(w.sizeHint(), QSize(1280, 768));
}

void TestDecodeTool::closeAsksEveryTime()
{
    QSettings *s = DecodeOperator::instance()->settings();
    DecodeTool w;
    QVERIFY(w.askOnClose());
    m_catcher->queueAnswer(QMessageBox::Cancel);
    // close() returns false when the window refuses the close event, which is what Cancel must
    // lead to.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(m_catcher->count(), 1);
    QCOMPARE(m_catcher->last().title, QStringLiteral("提示"));
    QCOMPARE(m_catcher->last().text, QStringLiteral("是否关闭程序"));
    QCOMPARE(m_catcher->last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(m_catcher->last().buttonTexts.value(QMessageBox::Ok), QStringLiteral("确定"));
    QCOMPARE(m_catcher->last().buttonTexts.value(QMessageBox::Cancel), QStringLiteral("取消"));
    // The size is stored even though the close was cancelled.
    QCOMPARE(s->value(QStringLiteral("dialogSize")).toSize(), QSize(1280, 768));
    QVERIFY(w.askOnClose());

    // Cancelled again: the window stays and the question came again.
    w.resize(900, 700);
    m_catcher->queueAnswer(QMessageBox::Cancel);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(m_catcher->count(), 2);
    QCOMPARE(m_catcher->last().text, QStringLiteral("是否关闭程序"));
    // Stored anew at the second attempt, so the entry follows the resized window.
    QCOMPARE(s->value(QStringLiteral("dialogSize")).toSize(), QSize(900, 700));

    // The third close is asked as well and goes ahead on Ok.
    m_catcher->queueAnswer(QMessageBox::Ok);
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(m_catcher->count(), 3);
    // Once the close goes ahead, no worker of the decode pool may still be running.
    QVERIFY(!DecodeOperator::instance()->decodeThreadPool()->isAnyWorkerRunning());
}

void TestDecodeTool::closeOk()
{
    DecodeTool w;
    m_catcher->queueAnswer(QMessageBox::Ok);
    QVERIFY(w.close());
    QCOMPARE(m_catcher->count(), 1);
    QCOMPARE(DecodeOperator::instance()->settings()->value(QStringLiteral("dialogIsMax")).toBool(),
             false);
}

void TestDecodeTool::restartClosesWithoutQuestion()
{
    DecodeTool w;
    // As in the program: asked from inside the event loop, which then ends.
    QTimer::singleShot(0, []() { VtAppRestart::request(); });
    // exec() returns when the request ends the loop, and by then the window has to be closed.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!w.isVisible());
    QCOMPARE(m_catcher->count(), 0);
    QVERIFY(!DecodeOperator::instance()->decodeThreadPool()->isAnyWorkerRunning());
    // The request would otherwise stay pending for the tests that follow.
    VtAppRestart::clear();
}

void TestDecodeTool::settingButtonTogglesSkin()
{
    DecodeOperator *op = DecodeOperator::instance();
    // Starts without a stored skin, so the window opens plain and the first onSetting() is the one
    // that turns the skin on.
    op->setSkinQssFilePath(QString());
    // The skin lies in the program folder, as beside the program.
    const QString skin =
        QCoreApplication::applicationDirPath() + QStringLiteral("/vantrelPCTool.qss");
    QFile f(skin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("QFrame#frame_titile { background-color: #123456; }");
    f.close();
    // The style sheet belongs to the whole application and would change every later window, so it
    // is kept for the end.
    const QString before = qApp->styleSheet();

    DecodeTool w;
    QVERIFY(!w.form()->frame_titile->isVisible());
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));

    w.onSetting();
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    // Qt hides a window when its flags change, and children of a hidden window are not visible.
    // This check therefore also shows that the window was brought up again.
    QVERIFY(w.form()->frame_titile->isVisible());
    QVERIFY(w.closeButton()->isVisible());
    QCOMPARE(qApp->styleSheet(),
             QStringLiteral("QFrame#frame_titile { background-color: #123456; }"));
    QCOMPARE(op->skinQssFilePath(), skin);

    w.onSetting();
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(!w.form()->frame_titile->isVisible());
    // The sheet last loaded stays.
    QCOMPARE(qApp->styleSheet(),
             QStringLiteral("QFrame#frame_titile { background-color: #123456; }"));
    // Undoes the sheet, which switching the skin off leaves in place.
    qApp->setStyleSheet(before);
    QFile::remove(skin);
}

void TestDecodeTool::titleDoubleClickTogglesMaximized()
{
    DecodeTool w;
    QVERIFY(!w.isMaximized());
    // Sent straight to the widget, so the position does not have to match a real place on the
    // screen, and the same event can be used several times.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w.form()->frame_titile, &dbl);
    QVERIFY(w.isMaximized());
    QApplication::sendEvent(w.form()->frame_titile, &dbl);
    QVERIFY(!w.isMaximized());
    // The same double click outside the title band must change nothing.
    QApplication::sendEvent(w.form()->tabWidget, &dbl);
    QVERIFY(!w.isMaximized());
}

void TestDecodeTool::edidButtonsShowTheirPicture_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("picture");
    for (int step = 1; step <= 3; ++step)
    {
        // Chinese pictures are named by step alone, English ones with a suffix: step 2 gives
        // "2.JPG" and "2_en.png".
        QTest::addRow("%d cn", step) << step << 0 << QStringLiteral(":/src/Icons/%1.JPG").arg(step);
        QTest::addRow("%d en", step)
            << step << 1 << QStringLiteral(":/src/Icons/%1_en.png").arg(step);
    }
}

void TestDecodeTool::edidButtonsShowTheirPicture()
{
    QFETCH(int, button);
    QFETCH(int, language);
    QFETCH(QString, picture);
    DecodeOperator *op = DecodeOperator::instance();
    const int oldLanguage = op->language();
    op->setLanguage(language);
    DecodeTool w;
    // Steps count from 1 and the array from 0, hence button - 1 below.
    QPushButton *buttons[] = {w.form()->pushButton, w.form()->pushButton_2, w.form()->pushButton_3};
    QVERIFY(!buttons[button - 1]->icon().isNull());

    QImage shown;
    QPixmap shot;
    // The click blocks while the dialog is open, so the look at the dialog is scheduled beforehand
    // and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&]() {
        auto *dlg = w.findChild<DecodeShowEDIDImage *>();
        // A failed check here leaves only the lambda. The picture then stays null and the
        // comparison after the click fails.
        QVERIFY(dlg);
        shown = dlg->image().toImage();
        dlg->resize(1280, 720);
        // Gives the resized dialog time to lay itself out before it is photographed.
        QTest::qWait(20);
        shot = dlg->grab();
        // Ends the dialog's loop, which lets the blocked click below return.
        dlg->close();
    });
    buttons[button - 1]->click();
    const QImage expected(picture);
    if (!shot.isNull())
        QVERIFY(shot.save(screenshotFolder() +
                          QStringLiteral("/edid-step%1-%2.png")
                              .arg(button)
                              .arg(language == 0 ? QStringLiteral("cn") : QStringLiteral("en"))));
    QVERIFY(!expected.isNull());
    // Both pictures go through one pixel format, so only their content is compared and not how
    // each happened to be stored.
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
    // The dialog must be destroyed after closing and not pile up as a hidden child of the window.
    QVERIFY(!w.findChild<DecodeShowEDIDImage *>());
    op->setLanguage(oldLanguage);
}

void TestDecodeTool::layoutFitsTheWindow_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << int(DecodeOperator::Chinese);
    QTest::newRow("English") << int(DecodeOperator::English);
}

// At the window's fixed 1280 x 768 every tab is reachable without the scroll
// arrows and no control of any page cuts its text.
void TestDecodeTool::layoutFitsTheWindow()
{
    QFETCH(int, language);
    DecodeOperator *op = DecodeOperator::instance();
    const int oldLanguage = op->language();
    op->setLanguage(language);
    QTranslator translator;
    // Chinese is the language of the source texts and needs no translator.
    if (language == DecodeOperator::English)
    {
        QVERIFY(translator.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    // The program's own style sheets, as start-up applies them.
    QString sheet;
    // All sheets are joined into one, in the order in which the folder lists them; where rules of
    // equal weight clash, the later file wins.
    for (const QString &name : QDir(QStringLiteral(":/src/qss")).entryList({"*.qss"}))
    {
        QFile f(QStringLiteral(":/src/qss/") + name);
        if (f.open(QIODevice::ReadOnly))
            sheet += QString::fromUtf8(f.readAll());
    }
    qApp->setStyleSheet(sheet);
    // Declared outside the block because the list has to outlive the window it describes.
    QStringList faults;
    {
        DecodeTool w;
        w.resize(1280, 768);
        // Lets the resize and the layout take effect before anything is measured.
        QTest::qWait(50);
        QCOMPARE(w.size(), QSize(1280, 768));
        QSet<QString> seen;
        // Runs first and puts the current tab back, so the walk through the pages starts from the
        // same state.
        faults = navigationFaults(&w, w.form()->tabWidget);
        faults << pageFaults(w.form()->tabWidget, QTest::currentDataTag(), seen,
                             screenshotFolder() + QStringLiteral("/layout-") +
                                 QTest::currentDataTag() + QLatin1Char('-'));
    }
    // Sheet, translator and language are put back before the verdict, since a failed check returns
    // at once and would leave them to the next test.
    qApp->setStyleSheet(QString());
    QCoreApplication::removeTranslator(&translator);
    op->setLanguage(oldLanguage);
    // Each fault gets a line of its own in the log; the check below carries only their number.
    for (const QString &fault : faults)
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) +
                                          QStringLiteral(" layout faults, listed above")));
}

// The transcode page gives the window's free height to its file list.
void TestDecodeTool::fileListTakesTheFreeHeight()
{
    DecodeTool w;
    w.resize(1280, 768);
    QTest::qWait(50);
    QWidget *page = w.form()->tabWidget->widget(0);
    QTreeWidget *list = nullptr;
    // The page can hold several trees, so the tallest visible one is taken as the file list.
    for (QTreeWidget *t : page->findChildren<QTreeWidget *>())
        if (t->isVisible() && (!list || t->height() > list->height()))
            list = t;
    QVERIFY(list);
    // Nothing but margins below the lowest control of the page.
    int lowest = 0;
    // Finds the lowest bottom edge in page coordinates. The window check leaves out children of
    // the page that are windows of their own.
    for (QWidget *c : page->findChildren<QWidget *>())
        if (c->isVisible() && c->window() == &w)
            lowest = qMax(lowest, c->mapTo(page, QPoint(0, c->height())).y());
    QVERIFY2(
        page->height() - lowest < 30,
        qPrintable(QStringLiteral("%1 px empty below the controls").arg(page->height() - lowest)));
    const int before = list->height();
    w.resize(1280, 868);
    QTest::qWait(50);
    // The window grows by 100 px, from 768 to 868, and the list must take at least 90 of them.
    QVERIFY2(list->height() >= before + 90,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(list->height())));
}

// The step pictures are drawings of the steps (settings window, file choice,
// confirmation), not blocks of colour: full size, with text and shading.
void TestDecodeTool::edidPicturesAreDrawings()
{
    for (const QString &name : {"1.JPG", "2.JPG", "3.JPG", "1_en.png", "2_en.png", "3_en.png"})
    {
        const QImage picture(QStringLiteral(":/src/Icons/") + name);
        QVERIFY2(!picture.isNull(), qPrintable(name));
        QCOMPARE(picture.size(), QSize(1280, 720));
        QSet<QRgb> colours;
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        // Every second pixel in both directions is enough: 640 x 360 = 230400 samples of a 1280 x
        // 720 picture. A few flat areas would stay far below the limit of 500 colours.
        for (int y = 0; y < rgb.height(); y += 2)
            for (int x = 0; x < rgb.width(); x += 2)
                colours.insert(rgb.pixel(x, y));
        QVERIFY2(colours.size() > 500,
                 qPrintable(QStringLiteral("%1: %2 colours").arg(name).arg(colours.size())));
    }
    // Each language and step has its own picture.
    QVERIFY(QImage(":/src/Icons/1.JPG") != QImage(":/src/Icons/2.JPG"));
    // Brought to one pixel format first, so that PNG and JPEG cannot differ merely by how they are
    // decoded.
    QVERIFY(QImage(":/src/Icons/1_en.png").convertToFormat(QImage::Format_RGB32) !=
            QImage(":/src/Icons/1.JPG").convertToFormat(QImage::Format_RGB32));
}

// The skinned window with its title band; saved for a look under Xvfb.
void TestDecodeTool::screenshot()
{
    DecodeTool w;
    w.applySkin(QString::fromLocal8Bit(qgetenv("VT_SOURCE_DIR")) +
                QStringLiteral("/resources/beside/vantrelPCTool.qss"));
    w.resize(1280, 768);
    QTest::qWait(50);
    const QPixmap shot = w.grab();
    QVERIFY(!shot.isNull());
    const QString folder = screenshotFolder();
    // The platform's name in the file name keeps runs on different platforms from overwriting each
    // other's picture.
    QVERIFY(shot.save(folder + QStringLiteral("/DecodeTool-") + QGuiApplication::platformName() +
                      QStringLiteral(".png")));
    // The title band is visible only in a skinned window, so this shows that the skin was applied.
    QVERIFY(w.form()->frame_titile->isVisible());
    qApp->setStyleSheet(QString());
}

void TestDecodeTool::fittedGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("expected"); // empty: maximized
    // Left 1, top 20, right 1, bottom 5: the frame adds 2 px to the width and 25 to the height, so
    // the full window takes 1282 x 793.
    const QMargins frame(1, 20, 1, 5);
    // The framed window is centred, then the frame is added: (1920 - 1282) / 2 + 1 = 320, and
    // (1080 - 793) / 2 = 143, rounded down, + 20 = 163.
    QTest::newRow("1920x1080 keeps 1280x768")
        << QRect(0, 0, 1920, 1080) << frame << QRect(320, 163, 1280, 768);
    // Each side shrinks by its frame: 1280 - 2 = 1278 and 768 - 25 = 743.
    QTest::newRow("1280x768: frame inside the screen")
        << QRect(0, 0, 1280, 768) << frame << QRect(1, 20, 1278, 743);
    // Width and height are fitted separately. The width stays 1280, while the height is cut to 740
    // - 25 = 715 and starts at 28 + 20 = 48, below the panel.
    QTest::newRow("1366x768 with a panel on top")
        << QRect(0, 28, 1366, 740) << frame << QRect(43, 48, 1280, 715);
    // The origin of the available area has to be added: x is 1920 + 1 = 1921, not 1.
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1280, 1024) << frame << QRect(1921, 135, 1278, 768);
    // The limit case: with nothing to spare the full size is still kept.
    QTest::newRow("exactly the window with its frame")
        << QRect(0, 0, 1282, 793) << frame << QRect(1, 20, 1280, 768);
    // After the frame 798 x 475 remain, less than the minimum of 900 x 600, so an empty rectangle
    // stands for maximized.
    QTest::newRow("too small: maximized") << QRect(0, 0, 800, 500) << frame << QRect();
}

// The window's place: 1280 x 768 where it fits with its frame, else as large
// as the available area allows, and maximized below the layout's minimum.
void TestDecodeTool::fittedGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QRect, expected);
    // Screen, frame, wished size and minimum all come in as arguments, so every case can be
    // computed without a real screen.
    const QRect got =
        DecodeTool::fittedGeometry(available, frame, QSize(1280, 768), QSize(900, 600));
    QCOMPARE(got, expected);
    // An empty result has no place to check; any other must lie inside the available area together
    // with its frame.
    if (!got.isNull())
        QVERIFY(available.contains(got.marginsAdded(frame)));
}

void TestDecodeTool::fitsAVirtualScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x768") << QSize(1280, 768);
    QTest::newRow("1024x600") << QSize(1024, 600);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// The window on an X screen of that size (Xvfb): its frame stays inside the
// screen's available area, and it keeps 1280 x 768 where that fits.
void TestDecodeTool::fitsAVirtualScreen()
{
    QFETCH(QSize, screen);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    QProcess server;
    // Error output goes straight to the log, so the standard output read below holds just the
    // display number.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Xvfb picks a free display and writes its number.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(server.waitForStarted(5000));
    QByteArray display;
    QElapsedTimer waited;
    waited.start();
    // The number may arrive in pieces and is complete only with its line end. The loop gives up
    // after about ten seconds.
    while (!display.contains('\n') && waited.elapsed() < 10000)
        if (server.waitForReadyRead(500))
            display += server.readAllStandardOutput();
    if (!display.contains('\n'))
    {
        server.kill();
        server.waitForFinished();
        QSKIP("Xvfb did not start");
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child has to use X11 whatever platform this run itself was started on.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"),
               QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
    // Serves two purposes: it lets the child test run at all, and it tells it which screen size to
    // expect.
    env.insert(QStringLiteral("VT_FIT_CHILD"),
               QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this very program again and names the one test function it should run.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("fitsAVirtualScreenChild")});
    QVERIFY(child.waitForStarted(5000));
    const bool finished = child.waitForFinished(60000);
    const QString out = QString::fromUtf8(child.readAll());
    // The server is ended before the checks, because a failed check returns at once.
    server.terminate();
    server.waitForFinished(5000);
    QVERIFY2(finished, qPrintable(out));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(out));
    // A skipped test also exits with code 0, so the line that reports the pass is required as
    // well.
    QVERIFY2(out.contains(QStringLiteral("PASS   : TestDecodeTool::fitsAVirtualScreenChild()")),
             qPrintable(out));
}

// Run by fitsAVirtualScreen on the X screen it started.
void TestDecodeTool::fitsAVirtualScreenChild()
{
    const QString size = qEnvironmentVariable("VT_FIT_CHILD");
    if (size.isEmpty())
        QSKIP("runs as a child of fitsAVirtualScreen");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QScreen *screen = QGuiApplication::primaryScreen();
    // Makes sure the child really runs on the screen started for it and not on another display.
    QCOMPARE(QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height()),
             size);
    DecodeTool w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Being exposed does not mean that the window's place and frame are final, so they get a
    // moment to settle.
    QTest::qWait(300);
    const QRect available = screen->availableGeometry();
    const QRect frame = w.frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 outside %5x%6")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())
                                                       .arg(available.width())
                                                       .arg(available.height())));
    // The frame's real size is known only for a native window, which exists once the window has
    // been exposed.
    const QMargins margins = w.windowHandle()->frameMargins();
    // The full size is demanded only where it fits with its frame. Without a frame a 1280 x 768
    // screen is just enough; on 1024 x 600 the window must be maximized or fill the available area
    // less its frame.
    if (available.width() >= 1280 + margins.left() + margins.right() &&
        available.height() >= 768 + margins.top() + margins.bottom())
        QCOMPARE(w.size(), QSize(1280, 768));
    else
        QVERIFY(w.isMaximized() || w.size() == available.size().shrunkBy(margins));
}

// Creates the QApplication and reads test names from the command line, which the virtual screen
// test depends on.
QTEST_MAIN(TestDecodeTool)
#include "test_DecodeTool.moc"
