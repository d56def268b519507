/*
 * Takes a screen size and a projector resolution from four fields, hands them to
 * BlendCalculation::compute and writes the returned figures into read-out fields. Any text change
 * in an input runs the whole calculation again.
 */
#include "ScreenBlendCalc.h"

#include "BlendCalculation.h"
#include "CLocaleNumberValidator.h"
#include "CLocaleValidators.h"
#include "MyDoubleValidator.h"
#include "ui_ScreenBlendCalc.h"

ScreenBlendCalc::ScreenBlendCalc(QWidget *parent) : QWidget(parent), ui(new Ui::ScreenBlendCalc)
{
    ui->setupUi(this);
    for (QLineEdit *input : {ui->lineEdit_screen_w, ui->lineEdit_screen_h,
                             ui->lineEdit_projector_res_w, ui->lineEdit_projector_res_h})
        connect(input, &QLineEdit::textChanged, this, &ScreenBlendCalc::onTextChanged);
    // Sizes are guarded to 0.5 to 10000 with one decimal, resolutions to whole numbers from 1 to
    // 10000.
    for (QLineEdit *size : {ui->lineEdit_screen_w, ui->lineEdit_screen_h})
        CLocaleValidators::guard(size, new MyDoubleValidator(0.5, 10000, 1, size));
    for (QLineEdit *resolution : {ui->lineEdit_projector_res_w, ui->lineEdit_projector_res_h})
        CLocaleValidators::guard(resolution, CLocaleValidators::integer(1, 10000, resolution));
    // Fills the results from the texts the form starts with.
    onEditingFinished();
}

ScreenBlendCalc::~ScreenBlendCalc()
{
    delete ui;
}

void ScreenBlendCalc::onTextChanged(QString)
{
    onEditingFinished();
}

void ScreenBlendCalc::onEditingFinished()
{
    // A refused input is marked in its field and counts with the text it held
    // before, so the results stay as they were.
    const float a = CLocaleValidators::effectiveText(ui->lineEdit_screen_w).toFloat();
    const float b = CLocaleValidators::effectiveText(ui->lineEdit_screen_h).toFloat();
    // Going through float loses nothing here, since it holds whole numbers exactly far beyond the
    // limit of 10000.
    const int e = int(CLocaleValidators::effectiveText(ui->lineEdit_projector_res_w).toFloat());
    const int f = int(CLocaleValidators::effectiveText(ui->lineEdit_projector_res_h).toFloat());
    const BlendCalculation::Result r = BlendCalculation::compute(a, b, e, f);
    // Leaves before any field is written, so the figures on show belong together.
    if (!r.valid)
        return;
    auto oneDecimal = [](float v) { return QString::number(double(v), 'f', 1); };
    ui->lineEdit->setText(oneDecimal(r.bandWidth));
    ui->lineEdit_1->setText(QString::number(r.totalWidth));
    ui->lineEdit_2->setText(QString::number(r.totalHeight));
    ui->lineEdit_3->setText(oneDecimal(r.throwWidth));
    ui->lineEdit_4->setText(oneDecimal(r.throwHeight));
    ui->lineEdit_5->setText(QString::number(r.projectors));
    // The ratio is shown as a percentage: 0.15 reads 15.0.
    ui->lineEdit_6->setText(oneDecimal(r.bandRatio * 100));
}
