#include "DecodeLEDImport.h"

#include "DecodeLedData.h"
#include "LedProductTable.h"
#include "VtMessageBox.h"
#include "ui_DecodeLEDImport.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

namespace {

// Single-precision decimal with a decimal point; anything unreadable is 0.
double decimalOf(const QLineEdit *edit)
{
    bool ok = false;
    const float v = edit->text().toFloat(&ok);
    return ok && std::isfinite(v) ? static_cast<double>(v) : 0.0;
}

qint32 truncatedOf(const QLineEdit *edit)
{
    const double v = decimalOf(edit);
    if (v <= double(std::numeric_limits<qint32>::min()) - 1.0 ||
        v >= double(std::numeric_limits<qint32>::max()) + 1.0)
        return 0;
    return static_cast<qint32>(v);
}

qint32 wholeOf(const QLineEdit *edit)
{
    bool ok = false;
    const int v = edit->text().toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

DecodeLEDImport::DecodeLEDImport(QWidget *parent) : QDialog(parent), ui(new Ui::DecodeLEDImport)
{
    ui->setupUi(this);
    connect(ui->toolButton_Import, &QToolButton::clicked, this, &DecodeLEDImport::OnImport);
    connect(ui->toolButton_Close, &QToolButton::clicked, this, &QDialog::close);
}

DecodeLEDImport::~DecodeLEDImport()
{
    delete ui;
}

void DecodeLEDImport::readForm(DecodeLedData &d) const
{
    d.venderName = ui->lineEdit_VenderName->text();
    d.produceName = ui->lineEdit_ProduceName->text();
    d.pixDistance = decimalOf(ui->lineEdit_PixDistance);
    d.pixDensity = truncatedOf(ui->lineEdit_PixDensity);
    d.led = ui->lineEdit_LED->text();
    d.pixX = wholeOf(ui->lineEdit_PixX);
    d.pixY = wholeOf(ui->lineEdit_PixY);
    d.angleH = wholeOf(ui->lineEdit_AngleH);
    d.angleV = wholeOf(ui->lineEdit_AngleV);
    d.nits = ui->lineEdit_Nits->text();
    d.scan = wholeOf(ui->lineEdit_Scan);
    d.gray = wholeOf(ui->lineEdit_Gray);
    d.hz = wholeOf(ui->lineEdit_HZ);
    d.moduleW = wholeOf(ui->lineEdit_ModuleW);
    d.moduleH = wholeOf(ui->lineEdit_ModuleH);
    d.moduleV = wholeOf(ui->lineEdit_ModuleV);
    d.boxW = wholeOf(ui->lineEdit_BoxW);
    d.boxH = wholeOf(ui->lineEdit_BoxH);
    d.boxV = wholeOf(ui->lineEdit_BoxV);
    d.boxType = ui->lineEdit_BoxType->text();
    d.boxWeight = decimalOf(ui->lineEdit_BoxWeight);
    d.voltage = ui->lineEdit_V->text();
    d.avePower = decimalOf(ui->lineEdit_AvePower);
    d.maxPower = decimalOf(ui->lineEditMaxPower);
}

void DecodeLEDImport::OnImport()
{
    DecodeLedData data;
    readForm(data);
    if (!LedProductTable::addProduct(data.venderName, LedProductTable::productToJson(data)))
        return;
    VtMessageBox::information(this, tr("提示"), tr("录入成功"));
}
