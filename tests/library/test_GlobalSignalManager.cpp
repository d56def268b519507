/*
 * Checks the shared signal hub through Qt's meta-object system and through real emissions. One
 * test fixes the full list of signals with their order and argument types, the other proves that
 * the record lists can travel through a queued connection into another thread.
 */
#include "GlobalSignalManager.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

class TestGlobalSignalManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Adding, renaming or moving a signal in the interface makes this test fail, so the list here
    // has to change with it.
    void signalsInDeclarationOrder()
    {
        const QStringList expected{
            "resourceAdded(IResourcePtrList)",
            "resourceRemoved(IResourcePtrList)",
            "resourceNameChanged(IResourcePtr,QString)",
            "resourceAvailableChanged(IResourcePtr,bool)",
            "resourceDeleteStateChanged(IResourcePtr,bool)",
            "resourceToDustbin(IResourcePtrList)",
            "resourceFromDustbin(IResourcePtrList)",
            "labelAdded(ILabelPtrList)",
            "labelRemoved(ILabelPtrList)",
            "labelNameChanged(ILabelPtr,QString)",
            "resLabelRelationAdded(IResLabelRelationPtrList)",
            "resLabelRelationRemoved(IResLabelRelationPtrList)",
            "folderAdded(IFolderPtrList)",
            "folderRemoved(IFolderPtrList)",
            "folderNameChanged(IFolderPtr,QString)",
            "resFolderRelationAdded(IResFolderRelationPtrList)",
            "resFolderRelationRemoved(IResFolderRelationPtrList)",
            "resSelectChanged(IResourcePtrList)",
            "folderSelectChanged(IFolderPtrList)",
            "resourceAddBegin(qulonglong)",
            "resourceAdding(qulonglong)",
            "resourceAddFinished(qulonglong)",
        };
        const QMetaObject *mo = &IGlobalSignalManager::staticMetaObject;
        QStringList found;
        // Starting at methodOffset() leaves out what is inherited from QObject, such as
        // destroyed().
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        {
            const QMetaMethod m = mo->method(i);
            // Slots and invokable methods are skipped. The signatures are in normalized form,
            // which is why the expected texts show no const or reference.
            if (m.methodType() == QMetaMethod::Signal)
                found << QString::fromLatin1(m.methodSignature());
        }
        QCOMPARE(found, expected);
        QCOMPARE(GlobalSignalManager::instance(), GlobalSignalManager::instance());
    }

    void recordListsCrossThreads()
    {
        // Queued delivery needs the list types registered under their names.
        IGlobalSignalManager *hub = GlobalSignalManager::instance();
        for (const char *name :
             {"IResourcePtrList", "ILabelPtrList", "IFolderPtrList", "IResLabelRelationPtrList",
              "IResFolderRelationPtrList", "IResourcePtr", "ILabelPtr", "IFolderPtr"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
        // The spy is attached to a different signal than the one sent across threads, so it counts
        // only the emission at the end.
        QSignalSpy spy(hub, &IGlobalSignalManager::folderSelectChanged);
        QThread thread;
        QObject receiver;
        // The receiver's thread decides where a queued call runs; its event loop starts with
        // thread.start().
        receiver.moveToThread(&thread);
        int received = -1;
        connect(
            hub, &IGlobalSignalManager::resourceAddFinished, &receiver,
            [&](qulonglong n) { received = int(n); }, Qt::QueuedConnection);
        thread.start();
        Q_EMIT hub->resourceAddFinished(7);
        QTRY_COMPARE(received, 7);
        // The thread has to be finished before the locals go out of scope, because destroying a
        // running QThread aborts the program.
        thread.quit();
        thread.wait();
        Q_EMIT hub->folderSelectChanged(IFolderPtrList());
        QCOMPARE(spy.count(), 1);
    }
};

// No window system is needed, but the application object is, for event processing.
QTEST_GUILESS_MAIN(TestGlobalSignalManager)
#include "test_GlobalSignalManager.moc"
