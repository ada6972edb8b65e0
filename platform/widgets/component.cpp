/*
 * Keeps the owner's list of components: a component is appended when it is built and taken out
 * when it is freed. Freeing an owner first frees what it owns, newest first.
 */
#include "platform/widgets/component.h"

#include <QCloseEvent>
#include <QString>
#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->insertComponent(this);
}

TComponent::~TComponent()
{
    // Owned components go first, while this one is still whole. BeginDestroy's guard turns the
    // calls from derived destructors into no-ops.
    BeginDestroy();
    if (owner_)
        owner_->removeComponent(this);
}

// Searches direct children only, ignoring case, and returns the first match or null.
TComponent* TComponent::FindComponent(const QString& name) const
{
    for (TComponent* c : components_)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::BeginDestroy()
{
    if (destroying_)
        return;
    destroying_ = true;
    DestroyComponents();
}

void TComponent::DestroyComponents()
{
    // Last created first; a component freed along the way leaves the list itself.
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        // Clearing owner_ stops the child's destructor from editing this list while the loop walks
        // it.
        c->owner_ = nullptr;
        delete c;
    }
}

// The components stay alive, but with no owner they are never freed by this one.
void TComponent::AbandonComponents()
{
    for (TComponent* c : components_)
        c->owner_ = nullptr;
    components_.clear();
}

void TComponent::removeComponent(TComponent* c)
{
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}
