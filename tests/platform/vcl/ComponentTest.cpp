/*
 * Checks the ownership tree of TComponent: the order of freeing, leaving an owner, names and
 * lookup, index limits, moving between owners and start-up after construction. A component made
 * with an owner belongs to it, so the tests delete just those without an owner or those whose
 * leaving they want to see. Owners on the stack free the rest when the test ends.
 */
#include "platform/rtl/Component.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <stdexcept>

namespace {

// Writes its name into a shared log when it goes, so the order of freeing shows.
class TLoggedComponent : public TComponent
{
public:
    // The log is borrowed and must outlive every component writing to it, since the last write
    // happens during destruction.
    TLoggedComponent(TComponent *owner, const QString &name, QStringList *log)
        : TComponent(owner), FLog(log)
    {
        SetName(name);
    }
    // Name() still works here because the base part is destroyed after this body.
    ~TLoggedComponent() override { FLog->append(Name()); }

private:
    QStringList *FLog;
};

TEST(ComponentTest, OwnerFreesOwnedComponentsLastInsertedFirst)
{
    QStringList log;
    auto *owner = new TLoggedComponent(nullptr, "Owner", &log);
    new TLoggedComponent(owner, "First", &log);
    auto *second = new TLoggedComponent(owner, "Second", &log);
    new TLoggedComponent(second, "Grandchild", &log);
    new TLoggedComponent(owner, "Third", &log);

    // Third was inserted last and goes first; Second logs itself and then frees Grandchild; First
    // goes last.
    delete owner;

    // Each destructor body runs before its base part frees what that component owns.
    EXPECT_EQ(log.join(","), "Owner,Third,Second,Grandchild,First");
}

TEST(ComponentTest, FreedComponentLeavesItsOwner)
{
    TComponent owner(nullptr);
    auto *a = new TComponent(&owner);
    auto *b = new TComponent(&owner);
    a->SetName("A");
    b->SetName("B");

    // The destructor takes the component out of its owner's list; otherwise the owner would free
    // it a second time.
    delete a;

    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(owner.FindComponent("A"), nullptr);
}

TEST(ComponentTest, FindComponentIgnoresLetterCase)
{
    TComponent owner(nullptr);
    auto *form = new TComponent(&owner);
    form->SetName("FrmReinpay");
    auto *module = new TComponent(&owner);
    module->SetName("DtmGnLibre");

    // "FrmReinpa" lacks one letter: a name must match whole, not by its beginning.
    const struct {
        const char *name;
        TComponent *expected;
    } cases[] = {
        {"FrmReinpay", form}, {"FRMREINPAY", form}, {"frmreinpay", form},
        {"dtmGNlibre", module}, {"FrmReinpa", nullptr}, {"", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(owner.FindComponent(c.name), c.expected) << c.name;
}

TEST(ComponentTest, NameTakenByASiblingIsRefused)
{
    TComponent owner(nullptr);
    auto *a = new TComponent(&owner);
    auto *b = new TComponent(&owner);
    a->SetName("Captura");

    try {
        b->SetName("CAPTURA");
        FAIL() << "duplicate name accepted";
    } catch (const Exception &error) {
        // The message repeats the spelling that was asked for, not the "Captura" already in use.
        EXPECT_EQ(error.Message(), "A component named CAPTURA already exists");
    }
    // A refused name changes nothing, so b keeps its empty one.
    EXPECT_EQ(b->Name(), "");
    a->SetName("CAPTURA"); // a component may change the case of its own name
    EXPECT_EQ(a->Name(), "CAPTURA");
}

TEST(ComponentTest, ComponentsOutsideTheListRaiseListError)
{
    TComponent owner(nullptr);
    new TComponent(&owner);
    // With one component only index 0 is valid; -1 and 1 are the nearest misses on either side.
    for (int index : {-1, 1, 5}) {
        try {
            owner.Components(index);
            FAIL() << index;
        } catch (const EListError &error) {
            EXPECT_EQ(error.Message(), QString("List index out of bounds (%1)").arg(index));
        }
    }
}

TEST(ComponentTest, InsertComponentMovesOwnership)
{
    TComponent first(nullptr);
    TComponent second(nullptr);
    auto *moving = new TComponent(&first);

    // Inserting an owned component takes it from its former owner, so just one of the two will
    // free it.
    second.InsertComponent(moving);

    EXPECT_EQ(first.ComponentCount(), 0);
    ASSERT_EQ(second.ComponentCount(), 1);
    EXPECT_EQ(moving->Owner(), &second);

    // Removal frees nothing. The component now has no owner, and the test must delete it.
    second.RemoveComponent(moving);
    EXPECT_EQ(moving->Owner(), nullptr);
    EXPECT_EQ(second.ComponentCount(), 0);
    delete moving;
}

class TFailingStartUp : public TComponent
{
public:
    TFailingStartUp(TComponent *owner, bool fail) : TComponent(owner), FFail(fail) {}
    // A separate step after the constructor; Started turns true only if CreateComponent really
    // calls it.
    void AfterConstruction() override
    {
        if (FFail)
            throw EConvertError("start-up failed");
        Started = true;
    }
    bool Started = false;

private:
    bool FFail;
};

TEST(ComponentTest, CreateComponentRunsStartUpAndFreesOnFailure)
{
    TComponent owner(nullptr);
    auto *made = CreateComponent<TFailingStartUp>(&owner, false);
    EXPECT_TRUE(made->Started);

    EXPECT_THROW(CreateComponent<TFailingStartUp>(&owner, true), EConvertError);
    // The one left is the first component, which started properly.
    EXPECT_EQ(owner.ComponentCount(), 1) << "the failed component must be freed";
}

} // namespace
