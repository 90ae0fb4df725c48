#pragma once

#include "platform/data/FieldDefs.h"
#include "platform/data/RecordValue.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <memory>
#include <vector>

// The client-side filter of a data set: comparisons of fields and constants
// ("cod_pais > 0", "nom_mpio = 'BOGOTA'", "fec_deja IS NULL") joined by AND, OR and
// NOT, with parentheses. Operators: = <> != < > <= >=. Texts in single quotes ('' is
// a quote inside), numbers with a point for decimals; field names plain or in [ ].
// A comparison with a null side is false. Texts compare by their characters; a date
// field compares with a text constant read as a date.
class PLATFORM_API TFilterExpression
{
public:
    // Raises EDatabaseError naming the filter on a syntax error.
    explicit TFilterExpression(const QString &text);
    ~TFilterExpression();
    TFilterExpression(TFilterExpression &&) noexcept;
    TFilterExpression &operator=(TFilterExpression &&) noexcept;

    // Binds the field names to the record columns of defs; raises EDatabaseError
    // "Field 'NAME' not found".
    void Bind(const TFieldDefs &defs);
    bool Matches(const TRecord &record) const;

private:
    struct Node;
    struct Operand;
    class Parser;

    bool Evaluate(int node, const TRecord &record) const;
    int Compare(const Operand &left, const Operand &right, const TRecord &record, bool &comparable) const;

    QString FText;
    std::vector<Node> FNodes;
    int FRoot = -1;
};
