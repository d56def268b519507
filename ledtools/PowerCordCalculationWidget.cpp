/*
 * Builds the power-cord page in code: an input form on the left and a reference table on the
 * right. The constructor creates the controls and then loads the table, whose second column also
 * supplies the densities in the combo box. A click on the calculate button reads power, phase
 * system and density, and writes current and cross-section into two read-only fields. The
 * arithmetic and file parsing sit in PowerCordCalculation.
 */
#include "PowerCordCalculationWidget.h"

#include "CLocaleNumberValidator.h"
#include "CLocaleValidators.h"
#include "DecodeOperator.h"
#include "PowerCordCalculation.h"
#include "VtMessageBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

PowerCordCalculationWidget::PowerCordCalculationWidget(QWidget *parent) : QFrame(parent)
{
    auto *left = new QWidget(this);
    auto *grid = new QGridLayout;
    // Captures by reference, so it may be used only while the constructor runs. An empty unit
    // leaves the third column free.
    auto addRow = [&](int row, const QString &caption, QWidget *field, const QString &unit) {
        grid->addWidget(new QLabel(caption, left), row, 0);
        grid->addWidget(field, row, 1);
        if (!unit.isEmpty())
            grid->addWidget(new QLabel(unit, left), row, 2);
    };

    m_power = new QLineEdit(left);
    m_power->setObjectName(QStringLiteral("lineEdit_power"));
    // The guard belongs with the isRefused test in onCalToolButton, which checks this field before
    // its text is used.
    CLocaleValidators::guard(m_power, CLocaleValidators::decimal(0, 1e12, 6, m_power));
    addRow(0, tr("功率"), m_power, tr("千瓦"));
    m_current = new QLineEdit(left);
    m_current->setObjectName(QStringLiteral("lineEdit_current"));
    m_current->setReadOnly(true);
    addRow(1, tr("电流"), m_current, tr("安培"));
    m_density = new QComboBox(left);
    m_density->setObjectName(QStringLiteral("comboBox_density"));
    addRow(2, tr("电流密度"), m_density, QString());
    m_section = new QLineEdit(left);
    m_section->setObjectName(QStringLiteral("lineEdit_section"));
    m_section->setReadOnly(true);
    addRow(3, tr("导线截面积"), m_section, tr("平方"));

    m_twoPhase = new QRadioButton(tr("两相制"), left);
    m_twoPhase->setObjectName(QStringLiteral("radioButton_twoPhase"));
    m_threePhase = new QRadioButton(tr("三相制"), left);
    m_threePhase->setObjectName(QStringLiteral("radioButton_threePhase"));
    // The group makes the two phase buttons exclusive and is owned by the page. It is not kept as
    // a member, since the slot asks m_twoPhase directly.
    auto *phases = new QButtonGroup(this);
    phases->addButton(m_twoPhase);
    phases->addButton(m_threePhase);
    m_twoPhase->setChecked(true);
    auto *phaseRow = new QHBoxLayout;
    phaseRow->addWidget(m_twoPhase);
    phaseRow->addWidget(m_threePhase);
    grid->addLayout(phaseRow, 4, 1, 1, 2);

    m_calculate = new QToolButton(left);
    m_calculate->setObjectName(QStringLiteral("toolButton_cal"));
    m_calculate->setText(tr("计算"));

    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addLayout(grid);
    leftLayout->addWidget(m_calculate);
    leftLayout->addStretch();

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(m_table, 3);

    connect(m_calculate, &QToolButton::clicked, this, &PowerCordCalculationWidget::onCalToolButton);
    // Must come after m_table and m_density have been created, because loading fills both.
    loadCordTable();
}

void PowerCordCalculationWidget::loadCordTable()
{
    const bool english = DecodeOperator::instance()->language() == DecodeOperator::English;
    const PowerCordCalculation::Table table =
        PowerCordCalculation::readTable(PowerCordCalculation::tablePath(english));
    // An unreadable table leaves the density list empty. Its text then converts to 0, so a
    // calculation shows "inf" as the cross-section, or "nan" for a power of 0.
    if (table.rows.isEmpty())
        return;
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setRowCount(table.rows.size());
    // The first line fixes the number of columns. Longer rows are cut to it, and shorter rows
    // leave their last cells without an item.
    m_table->setColumnCount(table.rows.first().size());
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->setColumnWidth(c, 250);
    // The columns share the table's width, so it never scrolls sideways; the
    // title row wraps instead of cutting its words.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setMinimumSectionSize(40);
    // Row heights follow their content, which gives wrapped text the room it needs.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setWordWrap(true);
    for (int r = 0; r < table.rows.size(); ++r)
    {
        const QStringList &parts = table.rows.at(r);
        // The table widget takes ownership of each item. Since both headers are hidden, the title
        // line is shown as ordinary row 0.
        for (int c = 0; c < parts.size() && c < m_table->columnCount(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(parts.at(c)));
    }
    // Clearing first keeps a repeated load from listing the densities twice.
    m_density->clear();
    m_density->addItems(table.densities);
}

void PowerCordCalculationWidget::onCalToolButton()
{
    const double power = m_power->text().toDouble();
    if (CLocaleValidators::isRefused(m_power) || !std::isfinite(power) || power < 0)
    {
        VtMessageBox::information(this, tr("提示"), tr("功率必须是不小于0的数字。"));
        return;
    }
    const double density = m_density->currentText().toDouble();
    // With 10 kW, two-phase and a density of 5, the current is 10000 / 220, shown as 45.4545, and
    // the section is shown as 9.09091. The section is calculated from the unrounded current, not
    // from the displayed text.
    const double current = PowerCordCalculation::current(power, !m_twoPhase->isChecked());
    m_current->setText(PowerCordCalculation::format(current));
    m_section->setText(
        PowerCordCalculation::format(PowerCordCalculation::crossSection(current, density)));
}
