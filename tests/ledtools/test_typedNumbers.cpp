// Numbers typed into the LED, window, blend and power-cord pages under other system
// locales: each is read as the C-locale figure it spells, or refused (the field keeps
// the text, is marked, and the results stay as they were) - never another number.
#include "DecodeOperator.h"
#include "LedTestWidgets.h"
#include "MessageCatcher.h"
#include "PowerCordCalculationWidget.h"
#include "ScreenBlendCalc.h"
#include "ScreenCalculationWidget.h"
#include "ScreenResCalc.h"
#include "TestEnv.h"
#include "VtRegisterLoginManager.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// LedCustom is the same widget class as Led, built with its type combo switched, so its extra
// custom fields can be tested as a page of their own.
enum class Page
{
    Blend,
    Window,
    Led,
    LedCustom,
    PowerCord
};

std::unique_ptr<QWidget> makePage(Page page)
{
    switch (page)
    {
    case Page::Blend:
        return std::make_unique<ScreenBlendCalc>();
    case Page::Window:
        return std::make_unique<ScreenResCalc>();
    case Page::Led:
        return std::make_unique<ScreenCalculationWidget>();
    case Page::LedCustom: {
        auto w = std::make_unique<ScreenCalculationWidget>();
        LedTestWidgets::child<QComboBox>(*w, "comboBox_type")->setCurrentText("自定义");
        return w;
    }
    case Page::PowerCord:
        return std::make_unique<PowerCordCalculationWidget>();
    }
    // Each enumerator returns above; this line is reached only by a value outside the enum.
    return nullptr;
}

// Runs the page's calculation where it has a button.
void calculate(Page page, QWidget &w)
{
    // Blend and Window match neither branch, so nothing is clicked there and their results have to
    // follow the typing itself.
    if (page == Page::Led || page == Page::LedCustom)
        LedTestWidgets::child<QPushButton>(w, "pushButton_2")->click();
    else if (page == Page::PowerCord)
        LedTestWidgets::child<QToolButton>(w, "toolButton_cal")->click();
}

// Everything the page shows as a result.
QStringList results(QWidget &w)
{
    w.grab(); // the card plan reports its lines when it paints
    QStringList r;
    // Only read-only or disabled edits count as results. An editable one is input, and including
    // it would make the typed text itself look like a changed result.
    for (QLineEdit *e : w.findChildren<QLineEdit *>())
        if (e->isReadOnly() || !e->isEnabled())
            r << e->objectName() + "=" + e->text();
    for (QTreeWidget *tree : w.findChildren<QTreeWidget *>())
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            r << tree->topLevelItem(i)->text(0);
    // Sorted so that two pages compare by content and not by the order in which their children are
    // found.
    r.sort();
    return r;
}

bool isSpinBox(QWidget *field)
{
    return qobject_cast<QAbstractSpinBox *>(field) != nullptr;
}

QString fieldText(QWidget *field)
{
    // A spin box's text() includes any prefix and suffix, which is why the caller checks that it
    // contains the typed text and not that it equals it.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        return spin->text();
    return qobject_cast<QLineEdit *>(field)->text();
}

// Replaces the field's number by typing, key by key.
void type(QWidget *field, const QString &text)
{
    // Key events pass through the field's validator and editing signals as a user's would, which
    // setText() or setValue() would not do. No Return is sent, so the edit is still unfinished
    // when this returns.
    field->setFocus();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->selectAll();
    else
        qobject_cast<QLineEdit *>(field)->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Puts a number in by program, as a reference for what the field should read.
void put(QWidget *field, double value)
{
    // int(value) drops the fraction, so 0.8 becomes 0 in an integer spin box. Line edits get plain
    // C-locale text whatever the default locale is: 1000 is put in as "1000", also when "1e3" was
    // typed.
    if (auto *spin = qobject_cast<QSpinBox *>(field))
        spin->setValue(int(value));
    else if (auto *dspin = qobject_cast<QDoubleSpinBox *>(field))
        dspin->setValue(value);
    else
        qobject_cast<QLineEdit *>(field)->setText(QString::number(value, 'g', 12));
}

// The C-locale figure a text spells, if any.
bool cFigure(const QString &text, double *value)
{
    QLocale c = QLocale::c();
    // Without this option the C locale takes the comma as a group separator and "1,920" would pass
    // as 1920. With it "1,920" spells no figure, while "1.920" gives 1.92 and "1e3" gives 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    *value = c.toDouble(text, &ok);
    return ok;
}

} // namespace

class TestTypedNumbers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
        // The tests select a combo entry and compare a tooltip by their Chinese texts, so the
        // language is set before any page is built.
        DecodeOperator::instance()->setLanguage(DecodeOperator::Chinese);
    }
    void cleanupTestCase() { env.reset(); }

    // One row per field, 23 in all, named like "blend lineEdit_screen_w". The page travels as an
    // int and is cast back to Page in the test.
    void readAsTypedOrRefused_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        auto add = [](Page page, const char *pageName, std::initializer_list<const char *> fields) {
            for (const char *f : fields)
                QTest::newRow(qPrintable(QString("%1 %2").arg(pageName, f))) << int(page) << f;
        };
        add(Page::Blend, "blend",
            {"lineEdit_screen_w", "lineEdit_screen_h", "lineEdit_projector_res_w",
             "lineEdit_projector_res_h"});
        add(Page::Window, "window",
            {"lineEdit_3", "lineEdit_4", "lineEdit_5", "lineEdit_6", "lineEdit_7", "lineEdit_8"});
        add(Page::Led, "led",
            {"lineEdit_w", "lineEdit_h", "spinBox_MaxWid", "spinBox_MaxHei",
             "spinBox_screensperpower", "doubleSpinBox_AVGPower"});
        add(Page::LedCustom, "led custom",
            {"lineEdit_custom_pixelSpacing", "lineEdit_custom_boxType_x",
             "lineEdit_custom_boxType_y", "lineEdit_custom_screen_w", "lineEdit_custom_screen_h",
             "lineEdit_custom_SelFS"});
        add(Page::PowerCord, "power cord", {"lineEdit_power"});
    }
    // Runs 4 locales by 8 texts for its field, with a new page each time so that no text or mark
    // is carried over from the previous one.
    void readAsTypedOrRefused()
    {
        QFETCH(int, page);
        QFETCH(QString, field);
        const Page kind = Page(page);
        MessageCatcher messages;
        // Spellings that locales read differently: "1.920" is 1920 to a German reader but 1.92 in
        // the C locale.
        const QStringList texts{"1,920", "1.920", "1 920", "12,5", "0x10", "0.8", "0,8", "1e3"};
        for (const char *locale : {"fr_FR", "de_DE", "ru_RU", "zh_CN"})
        {
            const QLocale old;
            // Set before makePage(), because widgets take up the default locale when they are
            // constructed.
            QLocale::setDefault(QLocale(locale));
            for (const QString &typed : texts)
            {
                const QString where = QString("%1, typed \"%2\"").arg(locale, typed);
                std::unique_ptr<QWidget> w = makePage(kind);
                w->show();
                QWidget *f = LedTestWidgets::child<QWidget>(*w, qPrintable(field));
                // Calculated once before typing, so that "before" holds finished results and a
                // refusal can be compared with them.
                calculate(kind, *w);
                const QStringList before = results(*w);
                const double valueBefore = isSpinBox(f) ? f->property("value").toDouble() : 0.0;
                type(f, typed);
                // Text and mark are read before Return is pressed: finishing the edit can put a
                // spin box back to the value it holds and clear its mark.
                const QString shown = fieldText(f);
                const bool refused = f->property("invalidNumber").toBool();
                QTest::keyClick(f, Qt::Key_Return); // done typing
                calculate(kind, *w);
                const QStringList after = results(*w);
                // Catches a field that silently drops a key, for example one showing "1920" after
                // "1,920" was typed.
                QVERIFY2(shown.contains(typed),
                         qPrintable(where + ": the field shows \"" + shown + "\""));
                if (refused)
                {
                    // Refused: shown as such, and the results are those from before.
                    QVERIFY2(after == before, qPrintable(where + ": refused, yet results changed"));
                    // results() leaves out editable fields, so the spin box's own value needs a
                    // separate check.
                    if (isSpinBox(f))
                        QCOMPARE(f->property("value").toDouble(), valueBefore);
                    continue;
                }
                double figure = 0;
                // An unmarked text has to spell a C-locale figure; "1,920" or "0x10" left unmarked
                // fails here.
                QVERIFY2(cFigure(typed, &figure),
                         qPrintable(where + ": read without a C-locale figure, not marked"));
                // Read: the results are those of the C-locale figure.
                std::unique_ptr<QWidget> ref = makePage(kind);
                // The reference page is built under the same locale and given the figure by
                // program. For "1.920" it holds 1.92, so a page that had read 1920 would differ
                // wherever the results depend on the field.
                ref->show();
                put(LedTestWidgets::child<QWidget>(*ref, qPrintable(field)), figure);
                calculate(kind, *ref);
                const QStringList expected = results(*ref);
                QVERIFY2(after == expected,
                         qPrintable(where + ": read as another number than " +
                                    QString::number(figure) + ": " + after.join(' ') + " / " +
                                    expected.join(' ')));
            }
            QLocale::setDefault(old);
        }
    }

    // A refused text is marked while it stands; a good one clears the mark.
    void markFollowsTheText()
    {
        ScreenBlendCalc page;
        page.show();
        auto *res = LedTestWidgets::child<QLineEdit>(page, "lineEdit_projector_res_w");
        type(res, "1,920");
        QVERIFY(res->property("invalidNumber").toBool());
        // The result reads 3 both while "1,920" is refused and after "1920" is accepted, so the
        // refused text has not disturbed it.
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_5")->text(), QString("3"));
        QCOMPARE(res->toolTip(), QString("请输入1到10000之间的整数，不加千位分隔符"));
        type(res, "1920");
        QVERIFY(!res->property("invalidNumber").toBool());
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_5")->text(), QString("3"));

        ScreenCalculationWidget led;
        led.show();
        auto *power = LedTestWidgets::child<QDoubleSpinBox>(led, "doubleSpinBox_AVGPower");
        type(power, "1,5");
        QVERIFY(power->property("invalidNumber").toBool());
        // The refused "1,5" leaves the held value at 0.6. The result below is 60 times that value:
        // 36 here, and 90 once 1.5 is taken. No button is clicked in between.
        QCOMPARE(power->value(), 0.6);
        QCOMPARE(LedTestWidgets::child<QLineEdit>(led, "lineEdit_16")->text(), QString("36"));
        QTest::keyClick(power, Qt::Key_Return); // back to the value it holds
        QVERIFY(!power->property("invalidNumber").toBool());
        // Return drops the refused text and the box writes its held value again with two decimals.
        QCOMPARE(power->text(), QString("0.60"));
        type(power, "1.5");
        QVERIFY(!power->property("invalidNumber").toBool());
        QCOMPARE(power->value(), 0.6); // counts when finished
        QTest::keyClick(power, Qt::Key_Return);
        QCOMPARE(power->value(), 1.5);
        QCOMPARE(LedTestWidgets::child<QLineEdit>(led, "lineEdit_16")->text(), QString("90"));
    }
};

// Supplies a main() with a QApplication, which the widgets need, and runs the private slots in
// order of declaration.
QTEST_MAIN(TestTypedNumbers)
#include "test_typedNumbers.moc"
