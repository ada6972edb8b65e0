#pragma once
// Objects and components: a component belongs to its owner.
#include <QString>
#include <QStringList>
#include <vector>

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

// A component belongs to its owner, which frees it when it is freed itself. Freeing a
// component earlier takes it out of its owner's list.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(size_t(index)); }
    TComponent* FindComponent(const QString& name) const;

    QString Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // True from the moment the component starts to be freed; no events reach it then.
    bool Destroying() const { return destroying_; }

protected:
    // Marks the component as being freed and frees what it owns; called first by the
    // destructors, so that owned components go while the owner is still whole.
    void BeginDestroy();
    void DestroyComponents();
    // Gives up the owned components without freeing them (at exit, when Qt is gone).
    void AbandonComponents();

private:
    void insertComponent(TComponent* c) { components_.push_back(c); }
    void removeComponent(TComponent* c);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    QString name_;
    int tag_ = 0;
    bool destroying_ = false;
};
