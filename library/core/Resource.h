#pragma once

#include "IResource.h"
#include "MediaType.h"
#include "SqlValueMap.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

class Resource : public IResource
{
public:
    Resource();
    explicit Resource(const QString &path);

    QString resourceId() const override { return mId; }
    bool isAvailable() const override { return mAvailable; }
    void refresh() override;
    QString featureCode() const override { return mFeatureCode; }
    QString name() const override { return mName; }
    void setName(const QString &sName) override;
    void setDeleted(bool b) override;
    bool isDeleted() const override { return mDeleted; }
    int mediaType() const override { return mMediaType; }
    QString path() const override { return mPath; }
    QPixmap thumbnail() const override;
    QString thumbnailPath() const override;
    QSize resolution() const override { return mResolution; }
    qint64 fileSize() const override;
    QDateTime addDate() const override;
    QString suffix() const override;

    // Writes the dustbin mark; false with the driver's text when the row was not written.
    bool storeDeleted(bool b, QString &error);

    SqlValueMap toRecord() const;
    void fromRecord(const SqlValueMap &record);
    IResourcePtr clone() const;

    // Column positions of a query's rows, -1 for a column the query lacks.
    struct Columns
    {
        int id = -1, path = -1, name = -1, featureCode = -1, addDate = -1, width = -1, height = -1,
            deleted = -1, size = -1;
    };
    static Columns columnsOf(const QSqlRecord &record);
    // Fills the resource from the row the query stands on, without a map per row and
    // without looking at the file.
    void fromQuery(const QSqlQuery &query, const Columns &columns);
    // The same from a row of a statement stepped on the SQLite handle itself.
    void fromStatement(struct sqlite3_stmt *statement, const Columns &columns);
    static Columns columnsOf(struct sqlite3_stmt *statement);
    // The size stored when the file was added.
    qint64 storedSize() const { return mStoredSize; }

    // Where the thumbnail of a file lives in a thumbnail folder; empty without a folder.
    static QString thumbnailPathFor(const QString &thumbnailFolder, const QString &filePath);
    // The name earlier versions gave the same thumbnail: the file's path with its
    // separators as "_", a short digest of the path, then "thumbnail.png".
    static QString previousThumbnailPathFor(const QString &thumbnailFolder,
                                            const QString &filePath);
    // The thumbnail file to read: the current name, else a file under the previous
    // name, renamed to the current one when the folder lets it. Empty when neither is.
    static QString existingThumbnailFor(const QString &thumbnailPath, const QString &filePath);

private:
    // The fields from a row whose columns are read by position.
    void fill(const std::function<QString(int)> &text, const std::function<qint64(int)> &number,
              const Columns &columns);

    QString mId;
    QString mPath;
    QString mName;
    QString mFeatureCode;
    mutable QDateTime mAddDate;
    mutable QString mAddDateText; // read on first use
    qint64 mStoredSize = 0;
    QSize mResolution;
    bool mDeleted = false;
    bool mAvailable = false;
    int mMediaType = Unknown;
};
