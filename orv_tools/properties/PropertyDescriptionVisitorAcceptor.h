#pragma once

class PropertyDescriptionVisitor;

// Anything a PropertyDescriptionVisitor can tell apart by kind.
class PropertyDescriptionVisitorAcceptor
{
public:
    virtual void accept(PropertyDescriptionVisitor& visitor) = 0;

protected:
    ~PropertyDescriptionVisitorAcceptor() = default;
};
