#pragma once

#include <Qsci/qscilexercustom.h>
#include <Qsci/qscistyle.h>

// Lexer of console macro text: lines beginning with "//" are comments.
class QSciLexerMAMacro : public QsciLexerCustom
{
    Q_OBJECT

public:
    enum
    {
        Default = 0,
        Comment = 1
    };

    explicit QSciLexerMAMacro(QObject *parent = nullptr);
    ~QSciLexerMAMacro() override;

    const char *language() const override;
    // No built-in lexer name: the editor then asks this lexer to style the text.
    const char *lexer() const override;
    bool caseSensitive() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;

    QsciStyle styleFor(int style) const;
};
