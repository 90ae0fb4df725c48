#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// A condition of the report's own small language, as highlights carry it:
// "(<LINE> MOD 2)<>0". Variables are written in angle brackets and answered by the
// caller; numbers, 'texts', + - * /, DIV, MOD, the comparisons = <> < > <= >=, NOT,
// AND, OR and parentheses. Keywords and variable names ignore letter case.
class PLATFORM_API TfrxExpression
{
public:
    using TResolver = std::function<QVariant(const QString &name)>;

    // Raises Exception "Expresión no válida: ..." on text that does not parse.
    explicit TfrxExpression(const QString &text);
    ~TfrxExpression();
    TfrxExpression(TfrxExpression &&) noexcept;
    TfrxExpression &operator=(TfrxExpression &&) noexcept;

    const QString &Text() const { return FText; }

    QVariant Evaluate(const TResolver &resolver) const;
    // Non-zero numbers, true and non-empty texts hold.
    bool Holds(const TResolver &resolver) const;

    struct Node;

private:
    QString FText;
    std::unique_ptr<Node> FRoot;
};
