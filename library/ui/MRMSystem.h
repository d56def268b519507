#pragma once

#include <QFrame>

class ClassificationManagerPanel;
class ImportResourceProgressBar;
class PropertyPanel;
class QSplitter;
class ResourceViewPanel;

// The library window: folder tree, resource view and properties in three columns.
class MRMSystem : public QFrame
{
    Q_OBJECT
public:
    explicit MRMSystem(QWidget *parent = nullptr);

    ResourceViewPanel *resourceViewPanel() const { return mResourceViewPanel; }
    ImportResourceProgressBar *importProgressBar() const { return mImportProgressBar; }
    PropertyPanel *propertyPanel() const { return mPropertyPanel; }
    ClassificationManagerPanel *classificationPanel() const { return mClassificationPanel; }
    QSplitter *splitter() const { return mSplitter; }

private Q_SLOTS:
    void onNewDb();
    void onOpenDb();
    void onAddResourceByFile();
    void onAddResourceByFolder();
    void onDbReplace();
    void onResourceAddBegin(qulonglong resCount);
    void onResourceAdding(qulonglong resCount);
    void onResourceAddFinished(qulonglong resCount);

private:
    ResourceViewPanel *mResourceViewPanel = nullptr;
    ImportResourceProgressBar *mImportProgressBar = nullptr;
    PropertyPanel *mPropertyPanel = nullptr;
    ClassificationManagerPanel *mClassificationPanel = nullptr;
    QSplitter *mSplitter = nullptr;
    bool mImporting = false;
};
