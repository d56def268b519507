/*
 * Joins a form to the LED calculation: its slots react to input changes and mostly lead to one
 * recalculation, while its members keep the product data and the saved screens between calls.
 */
#pragma once

#include "LedProductTable.h"
#include "ScreenRecord.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QWidget>

namespace Ui {
class ScreenCalculationWidget;
}

class QListWidgetItem;

// The LED screen calculator: product panel, screen inputs, results, the
// sending-card plan and a list of saved screens.
class ScreenCalculationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenCalculationWidget(QWidget *parent = nullptr);
    ~ScreenCalculationWidget() override;

    bool isCustomMode() const;
    // The hash is a copy, but its keys still point to items owned by the list widget; an item is
    // gone once DelScreen removes it.
    QHash<QListWidgetItem *, ScreenRecord> savedScreens() const { return screens; }

public slots:
    void AddScreen();
    void DelScreen();
    void onEditingFinished();
    void DeviceSetting();
    void onCurrentTextChanged(QString text);
    void onProductChanged(QString text);
    void onTypeChanged(QString text);
    void onListChange(QListWidgetItem *current, QListWidgetItem *previous);
    void onBoxtypeChanged(QString);
    void onSpinboxChange(int);
    void ImportData();
    void OnSendCardChanged(qint64 num);
    void onAvePowerSpinboxChange(double val);
    void OnSendCardInfosChanged(QList<QString> list);
    void onSpinboxMaxWidChange(int);
    void onSpinboxMaxHeiChange(int);
    void onLineEdit_custom_pixelSpacingEditFinished();
    void onLineEdit_custom_boxTypeEditFinished();

private:
    void showProduct(const DecodeLedData &data);
    void countUsage(int typeIndex, const QSize &boxPixels, float width, float height,
                    qint64 capacity);
    qint64 selectedCardCapacity() const;

    Ui::ScreenCalculationWidget *ui;
    // Owns the records behind its pointers; the destructor frees them.
    LedProductTable::ProductMap productsByVendor;
    QMap<QString, QString> productTemplates;
    // Keyed by item address, so an entry must be removed before its item is deleted.
    QHash<QListWidgetItem *, ScreenRecord> screens;
    // False while the constructor runs, which keeps its own calculations out of the usage count.
    bool m_constructed = false;
};
