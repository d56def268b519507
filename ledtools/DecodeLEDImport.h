#pragma once

#include <QDialog>

namespace Ui {
class DecodeLEDImport;
}

class DecodeLedData;

// Files one LED product, typed from the maker's data sheet, under its vendor in
// the writable product table.
class DecodeLEDImport : public QDialog
{
    Q_OBJECT

public:
    explicit DecodeLEDImport(QWidget *parent = nullptr);
    ~DecodeLEDImport() override;

public slots:
    void OnImport();

private:
    void readForm(DecodeLedData &data) const;

    Ui::DecodeLEDImport *ui;
};
