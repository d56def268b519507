#pragma once

#include <QComboBox>
#include <QStringList>
#include <QTranslator>
#include <QWidget>

// Widget look-ups and the English interface for the page tests.
class LedTestWidgets
{
public:
    // The named child; the test ends at once when it is missing.
    template <typename T> static T *child(const QWidget &parent, const char *name)
    {
        T *found = parent.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("missing child %s", name);
        return found;
    }

    static QStringList comboItems(const QComboBox *box);

    // Installs the program's English translation and language for its lifetime.
    class English
    {
    public:
        English();
        ~English();
        English(const English &) = delete;
        English &operator=(const English &) = delete;
        bool isLoaded() const { return m_loaded; }

    private:
        QTranslator m_translator;
        bool m_loaded = false;
        int m_oldLanguage = 0;
    };
};
