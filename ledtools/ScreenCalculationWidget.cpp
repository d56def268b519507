/*
 * Turns a screen size, a cabinet type and a sending-card capacity into cabinet, pixel, power and
 * card figures. Nearly all input changes end in onEditingFinished, which gathers the inputs for
 * the template or the custom mode, has LedScreenCalculation compute them, fills the result fields
 * and passes the grid to the plan view. The plan reports its card count and lines back through
 * signals. Vendor and product boxes drive an information panel and may switch the screen type;
 * saved screens are kept as records keyed by their list items.
 */
#include "ScreenCalculationWidget.h"

#include "CLocaleDoubleSpinBox.h"
#include "CLocaleNumberValidator.h"
#include "CLocaleSpinBox.h"
#include "CLocaleValidators.h"

#include "DecodeLEDImport.h"
#include "DecodeLedData.h"
#include "DecodeOperator.h"
#include "DeviceSettings.h"
#include "LedScreenCalculation.h"
#include "VtMessageBox.h"
#include "VtRegisterLoginManager.h"
#include "ui_ScreenCalculationWidget.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <algorithm>
#include <limits>

namespace {

// Pins a 64-bit count at the int limits for the plan view: 3,000,000,000 becomes 2,147,483,647,
// where a plain cast would turn it negative.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

ScreenCalculationWidget::ScreenCalculationWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::ScreenCalculationWidget)
{
    ui->setupUi(this);
    // Spin boxes that read as typed in the C locale, in the form's places.
    ui->spinBox_MaxWid = CLocaleValidators::replace(ui->spinBox_MaxWid);
    // The returned box is stored back into ui, so this has to come before the connects below; they
    // would otherwise attach to the box that was replaced.
    ui->spinBox_MaxHei = CLocaleValidators::replace(ui->spinBox_MaxHei);
    ui->spinBox_screensperpower = CLocaleValidators::replace(ui->spinBox_screensperpower);
    ui->doubleSpinBox_AVGPower = CLocaleValidators::replace(ui->doubleSpinBox_AVGPower);
    // The page's height follows its wrapped captions (height for width), which
    // counts every widget at its preferred height: the list and the plan views
    // take only what is left, so the page fits the window's 1280 x 768.
    for (QWidget *view :
         std::initializer_list<QWidget *>{ui->treeWidget, ui->widget, ui->listWidget_scrnames})
    {
        QSizePolicy policy = view->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Ignored);
        view->setSizePolicy(policy);
        view->setMinimumHeight(80);
    }
    // The parameter and equipment rows stand close; the long power-cord box
    // spreads over the unit column too, and the parameter column shares the
    // width with the calculation, so its captions stay on one line.
    ui->gridLayout_products->setVerticalSpacing(1);
    ui->gridLayout_equipment->setVerticalSpacing(2);
    ui->gridLayout_equipment->removeWidget(ui->spinBox_screensperpower);
    ui->gridLayout_equipment->addWidget(ui->spinBox_screensperpower, 2, 3, 1, 4);
    ui->listWidget_scrnames->setMaximumWidth(170);
    ui->groupBox->setMinimumWidth(400);
    ui->comboBox_type->setCurrentIndex(0);
    ui->stackedWidget->setCurrentIndex(1);
    ui->comboBox_corp->setCurrentIndex(0);

    // The vendors are added before the signals are connected, so filling the box does not run
    // onCurrentTextChanged.
    LedProductTable::loadProductTable(productsByVendor);
    ui->comboBox_corp->addItems(productsByVendor.keys());

    ui->toolButton_Import->hide();
    ui->pushButton->hide();
    ui->lineEdit_SendHei->setText(QStringLiteral("921"));
    ui->lineEdit_SendWid->setText(QStringLiteral("1843"));

    connect(ui->pushButton_save, &QPushButton::clicked, this, &ScreenCalculationWidget::AddScreen);
    connect(ui->pushButton_del, &QPushButton::clicked, this, &ScreenCalculationWidget::DelScreen);
    connect(ui->toolButton_Import, &QToolButton::clicked, this,
            &ScreenCalculationWidget::ImportData);
    connect(ui->pushButton, &QPushButton::clicked, this, &ScreenCalculationWidget::DeviceSetting);
    connect(ui->pushButton_2, &QPushButton::clicked, this,
            &ScreenCalculationWidget::onEditingFinished);
    connect(ui->comboBox_corp, &QComboBox::currentTextChanged, this,
            &ScreenCalculationWidget::onCurrentTextChanged);
    connect(ui->comboBox_products, &QComboBox::currentTextChanged, this,
            &ScreenCalculationWidget::onProductChanged);
    connect(ui->comboBox_type, &QComboBox::currentTextChanged, this,
            &ScreenCalculationWidget::onTypeChanged);
    connect(ui->comboBox_boxtype, &QComboBox::currentTextChanged, this,
            &ScreenCalculationWidget::onBoxtypeChanged);
    connect(ui->listWidget_scrnames, &QListWidget::currentItemChanged, this,
            &ScreenCalculationWidget::onListChange);
    // valueChanged has more than one overload in Qt 5, so QOverload names the one that carries the
    // number.
    connect(ui->spinBox_screensperpower, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ScreenCalculationWidget::onSpinboxChange);
    connect(ui->doubleSpinBox_AVGPower, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ScreenCalculationWidget::onAvePowerSpinboxChange);
    connect(ui->spinBox_MaxWid, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ScreenCalculationWidget::onSpinboxMaxWidChange);
    connect(ui->spinBox_MaxHei, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ScreenCalculationWidget::onSpinboxMaxHeiChange);
    // editingFinished comes on Enter or when the field loses focus, so a half-typed figure starts
    // no calculation. The screen size fields are not connected here; their text is read at the
    // next recalculation.
    connect(ui->lineEdit_custom_pixelSpacing, &QLineEdit::editingFinished, this,
            &ScreenCalculationWidget::onLineEdit_custom_pixelSpacingEditFinished);
    connect(ui->lineEdit_custom_boxType_x, &QLineEdit::editingFinished, this,
            &ScreenCalculationWidget::onLineEdit_custom_boxTypeEditFinished);
    connect(ui->lineEdit_custom_boxType_y, &QLineEdit::editingFinished, this,
            &ScreenCalculationWidget::onLineEdit_custom_boxTypeEditFinished);
    // The plan view reports its own card count and card lines, which go straight into the result
    // field and the list.
    connect(ui->widget, &DecodeShowSendCardPlan::sendCardNumChanged, this,
            &ScreenCalculationWidget::OnSendCardChanged);
    connect(ui->widget, &DecodeShowSendCardPlan::sendCardInfosChanged, this,
            &ScreenCalculationWidget::OnSendCardInfosChanged);

    // Maps a product name to the caption of a screen type, as onProductChanged looks it up:
    // picking "W2.61" selects the type "P2.84". The values must match the captions in
    // comboBox_type exactly, or the type stays as it is.
    productTemplates = {{QStringLiteral("W3.91"), QStringLiteral("P3.91")},
                        {QStringLiteral("W2.61"), QStringLiteral("P2.84")},
                        {QStringLiteral("LR Pro 3.9"), QStringLiteral("P3.91")},
                        {QStringLiteral("LR Pro 4.8"), QStringLiteral("P4.81")},
                        {QStringLiteral("D-391"), QStringLiteral("P3.91")},
                        {QStringLiteral("A-391"), QStringLiteral("P3.91")},
                        {QStringLiteral("D-480"), QStringLiteral("P4.81")},
                        {QStringLiteral("A-291"), QStringLiteral("P2.976")}};

    for (QLineEdit *size : {ui->lineEdit_w, ui->lineEdit_h})
        CLocaleValidators::guard(size, CLocaleValidators::decimal(0, 1000, 1, size));
    CLocaleValidators::guard(
        ui->lineEdit_custom_pixelSpacing,
        CLocaleValidators::decimal(0, 1000, 3, ui->lineEdit_custom_pixelSpacing));
    for (QLineEdit *box : {ui->lineEdit_custom_boxType_x, ui->lineEdit_custom_boxType_y})
        CLocaleValidators::guard(box, CLocaleValidators::decimal(0, 100000, 1, box));
    for (QLineEdit *size : {ui->lineEdit_custom_screen_w, ui->lineEdit_custom_screen_h})
        CLocaleValidators::guard(size, CLocaleValidators::decimal(0, 100000, 2, size));
    // The lower bound of 1 refuses a capacity of zero, and the upper one matches the 64-bit type
    // the capacity is read into.
    CLocaleValidators::guard(ui->lineEdit_custom_SelFS,
                             CLocaleValidators::integer(1, std::numeric_limits<qint64>::max(),
                                                        ui->lineEdit_custom_SelFS));
    // Hidden but still in use: onEditingFinished writes several of these fields and reads the back
    // frame out of label_33, so they have to stay in the form.
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             ui->label_19, ui->lineEdit_19, ui->label_u19, ui->label_20, ui->lineEdit_20,
             ui->label_u20, ui->label_21, ui->lineEdit_21, ui->label_u21, ui->label_33,
             ui->lineEdit_17, ui->label_u17, ui->label_cables, ui->lineEdit_cables,
             ui->label_cables_min, ui->label_cables_unit})
        hidden->hide();

    // With the signals connected, a change of type here already runs a calculation through
    // onTypeChanged; the direct call after it covers the case where the type did not change.
    ui->comboBox_type->setCurrentIndex(2);
    onEditingFinished();
    // Set last, so the calculations made during construction are not counted as usage.
    m_constructed = true;
}

// The map holds plain pointers to the product records, so they are freed here by hand. Deleting ui
// frees just the struct of pointers; the widgets are children of this widget and go with it.
ScreenCalculationWidget::~ScreenCalculationWidget()
{
    for (const QList<DecodeLedData *> &list : qAsConst(productsByVendor))
        qDeleteAll(list);
    delete ui;
}

// Decided by the caption, so the item text in the form and the translation of this string must
// agree. If they differ, the template fields are read even for a custom screen.
bool ScreenCalculationWidget::isCustomMode() const
{
    return ui->comboBox_type->currentText() == tr("自定义");
}

// The capacity is looked up by position, so the order of the entries in comboBox_SelFS is part of
// the data.
qint64 ScreenCalculationWidget::selectedCardCapacity() const
{
    return LedScreenCalculation::templateCapacity(ui->comboBox_SelFS->currentIndex());
}

// The one path from inputs to results. An unusable size gives a message and returns, a refused
// custom figure returns silently, and in both cases the results, the plan and the usage count stay
// untouched. Past those checks everything is rewritten in one go, so the fields agree with each
// other.
void ScreenCalculationWidget::onEditingFinished()
{
    const bool custom = isCustomMode();
    const QLineEdit *widthEdit = custom ? ui->lineEdit_custom_screen_w : ui->lineEdit_w;
    const QLineEdit *heightEdit = custom ? ui->lineEdit_custom_screen_h : ui->lineEdit_h;
    LedScreenCalculation::Inputs in;
    in.width = widthEdit->text().toFloat();
    in.height = heightEdit->text().toFloat();
    if (CLocaleValidators::isRefused(widthEdit) || CLocaleValidators::isRefused(heightEdit) ||
        !LedScreenCalculation::isUsableSize(in.width, in.height))
    {
        VtMessageBox::information(this, tr("提示"), tr("输入尺寸不规范，计算会有错误。"));
        return;
    }
    // A refused custom figure is marked in its field; the results stay as they were.
    if (custom)
        for (const QLineEdit *figure :
             {ui->lineEdit_custom_pixelSpacing, ui->lineEdit_custom_boxType_x,
              ui->lineEdit_custom_boxType_y, ui->lineEdit_custom_SelFS})
            if (CLocaleValidators::isRefused(figure))
                return;
    if (custom)
    {
        // The box sides are divided by 100, so 50 in the field goes in as 0.5; the pixel spacing
        // is passed as typed.
        in.boxWidth = ui->lineEdit_custom_boxType_x->text().toDouble() / 100;
        in.boxHeight = ui->lineEdit_custom_boxType_y->text().toDouble() / 100;
        in.boxPixels = LedScreenCalculation::customPixels(
            in.boxWidth, in.boxHeight, ui->lineEdit_custom_pixelSpacing->text().toDouble());
        in.cardCapacity = ui->lineEdit_custom_SelFS->text().toLongLong();
    }
    else
    {
        // The caption of the box type supplies its size, while its position together with the
        // screen type supplies its pixels. Rewording or reordering the entries therefore changes
        // the calculation.
        const QSizeF box =
            LedScreenCalculation::boxSizeFromText(ui->comboBox_boxtype->currentText());
        in.boxWidth = box.width();
        in.boxHeight = box.height();
        in.boxPixels = LedScreenCalculation::templatePixels(ui->comboBox_type->currentText(),
                                                            ui->comboBox_boxtype->currentIndex());
        in.cardCapacity = selectedCardCapacity();
    }
    in.cordsPerScreen = ui->spinBox_screensperpower->value();
    in.averagePower = ui->doubleSpinBox_AVGPower->value();
    // The label's caption doubles as the store for the back frame: DeviceSetting writes it, and
    // the value is parsed out of it here.
    in.backFrame = LedScreenCalculation::backFrameFromCaption(ui->label_33->text());

    const LedScreenCalculation::Result r = LedScreenCalculation::compute(in);
    // Unlike the size check above, this is just a warning; a screen that is not made of whole
    // cabinets still gets its results.
    if (r.notWholeCabinets)
        VtMessageBox::information(this, tr("提示"), tr("输入尺寸不规范，计算会有错误。"));

    (custom ? ui->lineEdit_custom_screen_area : ui->lineEdit_area)
        ->setText(QString::number(double(r.area), 'g', 6));
    ui->lineEdit_blocks_w->setText(QString::number(r.columns));
    ui->lineEdit_blocks_h->setText(QString::number(r.rows));
    ui->lineEdit_blocks_total->setText(QString::number(r.cabinets));
    ui->lineEdit_pts_w->setText(QString::number(r.pixelsWide));
    ui->lineEdit_pts_h->setText(QString::number(r.pixelsHigh));
    ui->lineEdit_pts_total->setText(QString::number(r.pixels));
    // Written before setPlanParams runs, so a count the plan then sends through sendCardNumChanged
    // replaces this one.
    ui->lineEdit_card->setText(QString::number(r.sendCards));
    ui->lineEdit_power->setText(QString::number(r.powerCords));
    ui->lineEdit_16->setText(QString::number(r.maxPower, 'f', 0));
    ui->lineEdit_17->setText(QString::number(r.backFrames));
    ui->lineEdit_19->setText(QString::number(r.backFrames));
    // Both figures follow from the back frames: 5 frames give 40 here and 10 in the next field.
    ui->lineEdit_20->setText(QString::number(8 * r.backFrames));
    ui->lineEdit_21->setText(QString::number(2 * r.backFrames));

    // The plan takes int counts while the results may be larger, hence the clamping. The two
    // limits come straight from the spin boxes, so a change there reaches the plan at the next
    // recalculation.
    ui->widget->setPlanParams(in.cardCapacity, ui->spinBox_MaxWid->value(),
                              ui->spinBox_MaxHei->value(), clampToInt(r.columns),
                              clampToInt(r.rows), in.boxPixels);
    // A plan that makes no card sends nothing; the list says why instead of
    // keeping the cards of the previous plan.
    if (!ui->widget->layout().valid)
        OnSendCardInfosChanged({ui->widget->layout().reason});

    // Every run that gets this far is counted, whether it came from the button, a changed box or a
    // saved screen being loaded.
    if (m_constructed)
        countUsage(ui->comboBox_type->currentIndex(), in.boxPixels, in.width, in.height,
                   in.cardCapacity);
}

// Takes the usage held by the login manager, lets LedScreenCalculation add this run and stores the
// result back. Boxes of 128 x 128 pixels give the key "箱体类型:128x128", and a capacity of 1300000
// gives "发送卡点数:1300000". The words pass through tr, so the keys depend on the language in use.
void ScreenCalculationWidget::countUsage(int typeIndex, const QSize &boxPixels, float width,
                                         float height, qint64 capacity)
{
    VtRegisterLoginManager *manager = VtRegisterLoginManager::instance();
    // Both parts go into one arg call, so a percent sign in the translated text cannot be taken
    // for the second placeholder.
    const QString boxKey = QStringLiteral("%1:%2").arg(
        tr("箱体类型"), QStringLiteral("%1x%2").arg(boxPixels.width()).arg(boxPixels.height()));
    const QString cardKey = QStringLiteral("%1%2").arg(tr("发送卡点数:")).arg(capacity);
    manager->setLedCalcUsage(LedScreenCalculation::countUsage(
        manager->ledCalcUsage(), LedScreenCalculation::typeKey(typeIndex), boxKey, width, height,
        cardKey));
}

void ScreenCalculationWidget::onAvePowerSpinboxChange(double val)
{
    const float area =
        (isCustomMode() ? ui->lineEdit_custom_screen_area : ui->lineEdit_area)->text().toFloat();
    ui->lineEdit_16->setText(QString::number(LedScreenCalculation::maxPower(area, val), 'f', 0));
}

// Shows how many rows a card can serve at this width. The integer division rounds down, so the
// product stays within the capacity: 1,300,000 / 1920 gives 677, which uses 1,299,840 points. A
// width of 0 would divide by zero, so the field then keeps its old value.
void ScreenCalculationWidget::onSpinboxMaxWidChange(int w)
{
    if (w != 0)
        ui->lineEdit_SendHei->setText(QString::number(selectedCardCapacity() / w));
}

// The same sum for a given height: 1,300,000 / 1080 gives a width of 1203.
void ScreenCalculationWidget::onSpinboxMaxHeiChange(int h)
{
    if (h != 0)
        ui->lineEdit_SendWid->setText(QString::number(selectedCardCapacity() / h));
}

void ScreenCalculationWidget::OnSendCardChanged(qint64 num)
{
    ui->lineEdit_card->setText(QString::number(num));
}

// Replaces the whole list. clear deletes the old rows, and the tree owns the new ones.
// onEditingFinished also calls this directly, with the reason as a single line, when the plan is
// not valid.
void ScreenCalculationWidget::OnSendCardInfosChanged(QList<QString> list)
{
    ui->treeWidget->clear();
    for (const QString &line : list)
        ui->treeWidget->addTopLevelItem(new QTreeWidgetItem(QStringList{line}));
}

// The argument is not needed, as onEditingFinished reads the boxes itself; the three slots below
// work the same way.
void ScreenCalculationWidget::onBoxtypeChanged(QString)
{
    onEditingFinished();
}

void ScreenCalculationWidget::onSpinboxChange(int)
{
    onEditingFinished();
}

void ScreenCalculationWidget::onLineEdit_custom_pixelSpacingEditFinished()
{
    onEditingFinished();
}

void ScreenCalculationWidget::onLineEdit_custom_boxTypeEditFinished()
{
    onEditingFinished();
}

// Page 0 holds the custom inputs and page 1 the template ones. The text is compared as in
// isCustomMode, so the visible page and the fields that are read stay in step.
void ScreenCalculationWidget::onTypeChanged(QString text)
{
    ui->stackedWidget->setCurrentIndex(text == tr("自定义") ? 0 : 1);
    onEditingFinished();
}

// Refilling the box drives the panel by itself: the first item added to the emptied box becomes
// current and fires onProductChanged, so the vendor's first product is shown. An unknown vendor
// yields an empty list and an empty box.
void ScreenCalculationWidget::onCurrentTextChanged(QString text)
{
    ui->comboBox_products->clear();
    for (const DecodeLedData *data : productsByVendor.value(text))
        ui->comboBox_products->addItem(data->produceName);
}

// Shows the product's data, then selects the screen type that belongs to it. If that changes the
// type, onTypeChanged runs a recalculation. Should a vendor list a name twice, the last match
// stays on show. A product without a template, such as one missing from productTemplates, leaves
// the type alone.
void ScreenCalculationWidget::onProductChanged(QString text)
{
    for (const DecodeLedData *data : productsByVendor.value(ui->comboBox_corp->currentText()))
        if (data->produceName == text)
            showProduct(*data);
    const auto it = productTemplates.constFind(text);
    if (it == productTemplates.constEnd())
        return;
    const int index = ui->comboBox_type->findText(it.value());
    if (index >= 0)
        ui->comboBox_type->setCurrentIndex(index);
}

// Display only: the calculation reads none of these labels, so the panel can change without
// affecting a result. The 'g' format with 6 digits drops trailing zeros, so 2.50 reads 2.5.
void ScreenCalculationWidget::showProduct(const DecodeLedData &d)
{
    const QString two = QStringLiteral("%1X%2");
    const QString three = QStringLiteral("%1X%2X%3");
    ui->label_p1->setText(QString::number(d.pixDistance, 'g', 6));
    ui->label_p2->setText(QString::number(d.pixDensity));
    ui->label_p3->setText(d.led);
    ui->label_p4->setText(two.arg(d.pixX).arg(d.pixY));
    ui->label_p5->setText(QStringLiteral("H:%1/V%2").arg(d.angleH).arg(d.angleV));
    ui->label_p6->setText(d.nits);
    ui->label_p7->setText(QString::number(d.scan));
    ui->label_p8->setText(QString::number(d.gray));
    ui->label_p9->setText(QString::number(d.hz));
    ui->label_p10->setText(three.arg(d.moduleH).arg(d.moduleW).arg(d.moduleV));
    ui->label_p11->setText(three.arg(d.boxH).arg(d.boxW).arg(d.boxV));
    ui->label_p12->setText(d.boxType);
    ui->label_p13->setText(QString::number(d.boxWeight, 'g', 6));
    ui->label_p14->setText(d.voltage);
    ui->label_p15->setText(QString::number(d.avePower, 'g', 6));
    ui->label_p16->setText(QString::number(d.maxPower, 'g', 6));
}

// Stores the template and the custom inputs together, whichever mode is active, so onListChange
// can put both pages back.
void ScreenCalculationWidget::AddScreen()
{
    // A refused field is saved with the figure it counts with.
    auto text = [](const QLineEdit *field) { return CLocaleValidators::effectiveText(field); };
    auto *item =
        new QListWidgetItem(ui->comboBox_type->currentText() + tr("屏") + text(ui->lineEdit_w) +
                            QStringLiteral("X") + text(ui->lineEdit_h));
    // The caption may be edited freely, because the record is found by the item's address and not
    // by its text.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    ScreenRecord record;
    record.screenType = ui->comboBox_type->currentIndex();
    record.width = text(ui->lineEdit_w).toFloat();
    record.height = text(ui->lineEdit_h).toFloat();
    record.boxType = ui->comboBox_boxtype->currentIndex();
    record.customBoxSize = QSizeF(text(ui->lineEdit_custom_boxType_x).toInt(),
                                  text(ui->lineEdit_custom_boxType_y).toInt());
    record.customPitch = text(ui->lineEdit_custom_pixelSpacing).toDouble();
    record.customWidth = text(ui->lineEdit_custom_screen_w).toDouble();
    record.customHeight = text(ui->lineEdit_custom_screen_h).toDouble();
    record.customArea = ui->lineEdit_custom_screen_area->text().toDouble();
    record.customCapacity = text(ui->lineEdit_custom_SelFS).toLongLong();
    // Recorded before the item enters the list, so a selection signal for it finds its record.
    screens.insert(item, record);
    ui->listWidget_scrnames->addItem(item);
}

// The record goes first, so the hash never keeps the address of a deleted item. takeItem hands the
// item over to the caller, which is why it is deleted here; it can also move the selection and so
// load a neighbouring screen.
void ScreenCalculationWidget::DelScreen()
{
    const int row = ui->listWidget_scrnames->currentRow();
    if (row < 0)
        return;
    QListWidgetItem *item = ui->listWidget_scrnames->item(row);
    screens.remove(item);
    delete ui->listWidget_scrnames->takeItem(row);
}

void ScreenCalculationWidget::onListChange(QListWidgetItem *current, QListWidgetItem *)
{
    // The current item is null once the list has become empty, and then nothing is restored.
    const auto it = screens.constFind(current);
    if (!current || it == screens.constEnd())
        return;
    // A copy, because the setters below trigger other slots while the record is still being read.
    const ScreenRecord r = it.value();
    // Width and height go in ahead of the combo boxes, since changing either box runs
    // onEditingFinished, which reads them in template mode.
    ui->lineEdit_w->setText(QString::number(r.width, 'g', 6));
    ui->lineEdit_h->setText(QString::number(r.height, 'g', 6));
    ui->comboBox_boxtype->setCurrentIndex(r.boxType);
    ui->comboBox_type->setCurrentIndex(r.screenType);
    ui->lineEdit_custom_pixelSpacing->setText(QString::number(r.customPitch, 'g', 6));
    ui->lineEdit_custom_boxType_x->setText(QString::number(r.customBoxSize.width(), 'g', 6));
    ui->lineEdit_custom_boxType_y->setText(QString::number(r.customBoxSize.height(), 'g', 6));
    ui->lineEdit_custom_screen_w->setText(QString::number(r.customWidth, 'g', 6));
    ui->lineEdit_custom_screen_h->setText(QString::number(r.customHeight, 'g', 6));
    ui->lineEdit_custom_screen_area->setText(QString::number(r.customArea, 'g', 6));
    ui->lineEdit_custom_SelFS->setText(QString::number(r.customCapacity));
}

void ScreenCalculationWidget::ImportData()
{
    DecodeLEDImport dialog(this);
    dialog.exec();
}

// Cancelling the dialog changes nothing. Once accepted, the settings are saved first and then read
// through DecodeOperator. An empty value keeps the caption it would have replaced.
void ScreenCalculationWidget::DeviceSetting()
{
    DeviceSettings dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.saveDeviceParas();
    DecodeOperator *op = DecodeOperator::instance();
    const QString backFrame = op->devParas1();
    const QString card = op->devParas2();
    // A value of "60" makes the caption "60CM背架：", from which the recalculation below parses the
    // back frame again.
    if (!backFrame.isEmpty())
        ui->label_33->setText(backFrame + QStringLiteral("CM背架："));
    if (!card.isEmpty())
        ui->label_34->setText(card + QStringLiteral("："));
    onEditingFinished();
}
