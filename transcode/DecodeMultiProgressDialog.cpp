/*
 * Keeps one row per task, with its path, bar and percent label found by row number in three maps.
 * The bars drive the labels: a changed value emits valueChanged, and onProgressValue rewrites the
 * percent text. A row in m_failedRows ignores progress and finish until beginTask or resetAll
 * clears it. buildRows has to run first, since calls for a row without an entry do nothing.
 */
#include "DecodeMultiProgressDialog.h"
#include "ui_DecodeMultiProgressDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

// Truncates, and gives 0 rather than divide by a zero maximum: 1 of 3 is 33. In the format the
// first percent sign stays as text, so the label reads %33.
QString DecodeMultiProgressDialog::percentText(int value, int maximum)
{
    const int percent = maximum > 0 ? int(double(value) / double(maximum) * 100.0) : 0;
    return QStringLiteral("%%1").arg(percent);
}

DecodeMultiProgressDialog::DecodeMultiProgressDialog(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::DecodeMultiProgressDialog>())
{
    ui->setupUi(this);
}

DecodeMultiProgressDialog::~DecodeMultiProgressDialog() = default;

void DecodeMultiProgressDialog::buildRows(int n)
{
    for (int g = 0; g < n; ++g)
    {
        auto *bar = new QProgressBar(ui->groupBox);
        bar->setObjectName(QStringLiteral("progressBar%1").arg(g));
        bar->setFixedHeight(26);
        bar->setTextVisible(false);
        // Set before the connect below, so this change writes no text and the percent label starts
        // out blank.
        bar->setValue(0);
        auto *path = new QLineEdit(ui->groupBox);
        path->setObjectName(QStringLiteral("lineEditFilePath%1").arg(g));
        path->setFixedHeight(26);
        path->setReadOnly(true);
        auto *task = new QLabel(tr("任务") + QString::number(g + 1), ui->groupBox);
        auto *progress = new QLabel(tr("进度"), ui->groupBox);
        auto *percent = new QLabel(ui->groupBox);
        percent->setMinimumWidth(40);
        ui->gridLayout_2->addWidget(task, g, 0);
        ui->gridLayout_2->addWidget(path, g, 1);
        ui->gridLayout_2->addWidget(progress, g, 2);
        ui->gridLayout_2->addWidget(bar, g, 3);
        ui->gridLayout_2->addWidget(percent, g, 4);
        m_progressBars.insert(g, bar);
        m_filePaths.insert(g, path);
        m_percentLabels.insert(g, percent);
        connect(bar, &QProgressBar::valueChanged, this,
                &DecodeMultiProgressDialog::onProgressValue);
    }
}

void DecodeMultiProgressDialog::resetAll()
{
    for (QProgressBar *bar : qAsConst(m_progressBars))
        bar->setValue(0);
    // clearFailure removes from m_failedRows, so the loop walks a copy.
    const QSet<int> failed = m_failedRows;
    for (int row : failed)
        clearFailure(row);
}

void DecodeMultiProgressDialog::clearFailure(int row)
{
    if (!m_failedRows.remove(row))
        return;
    if (QProgressBar *bar = m_progressBars.value(row))
        if (QLabel *label = m_percentLabels.value(row))
        {
            label->setToolTip(QString());
            // Rebuilt from the bar because failTask overwrote the percent text.
            label->setText(percentText(bar->value(), bar->maximum()));
        }
    if (QLineEdit *edit = m_filePaths.value(row))
        edit->setToolTip(QString());
}

void DecodeMultiProgressDialog::failTask(int row, const QString &reason)
{
    QProgressBar *bar = m_progressBars.value(row);
    if (!bar)
        return;
    // Zeroed before the row is marked: the signal may write a percent first, then the failure text
    // replaces it.
    bar->setValue(0);
    m_failedRows.insert(row);
    if (QLabel *label = m_percentLabels.value(row))
    {
        label->setText(tr("转码失败"));
        label->setToolTip(reason);
    }
    if (QLineEdit *edit = m_filePaths.value(row))
        edit->setToolTip(reason);
}

void DecodeMultiProgressDialog::setFilePath(int row, const QString &path)
{
    if (QLineEdit *edit = m_filePaths.value(row))
        edit->setText(path);
}

void DecodeMultiProgressDialog::beginTask(int row, int maximum)
{
    if (QProgressBar *bar = m_progressBars.value(row))
    {
        bar->setMaximum(maximum);
        bar->setValue(0);
        clearFailure(row);
        // QProgressBar emits nothing when its value stays the same, so a bar already at 0 needs
        // its label written here.
        if (QLabel *label = m_percentLabels.value(row))
            label->setText(percentText(0, maximum));
    }
}

void DecodeMultiProgressDialog::finishTask(int row)
{
    if (m_failedRows.contains(row))
        return;
    if (QProgressBar *bar = m_progressBars.value(row))
        bar->setValue(bar->maximum());
}

void DecodeMultiProgressDialog::setTaskProgress(int row, qint64 value)
{
    QProgressBar *bar = m_progressBars.value(row);
    // Late reports with a lower or equal value are dropped, so the bar doesn't run backwards
    // within a task.
    if (!bar || value <= bar->value() || m_failedRows.contains(row))
        return;
    // Clamped in 64 bits before the cast: 3000000000 against a maximum of 100 becomes 100.
    // QProgressBar ignores a value above its maximum, so without the clamp the bar would stop
    // short.
    bar->setValue(int(qMin<qint64>(value, bar->maximum())));
}

void DecodeMultiProgressDialog::onProgressValue(int value)
{
    auto *bar = qobject_cast<QProgressBar *>(sender());
    if (!bar)
        return;
    // A bar not in the map yields -1, which has no label, so nothing is written.
    const int row = m_progressBars.key(bar, -1);
    if (m_failedRows.contains(row))
        return;
    if (QLabel *label = m_percentLabels.value(row))
        label->setText(percentText(value, bar->maximum()));
}
