#pragma once
// The XML node model: elements with raw 8-bit names, decoded UTF-16 values,
// ordered attributes and owned children.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

// Element and attribute names match byte for byte with only ASCII letters folded.
bool XMLSameName(std::string_view a, std::string_view b) noexcept;

struct TUXLXMLAttribute {
  std::string Name;
  std::u16string Value;
};

// An ordered list of attributes. Pointers handed out stay valid until the next Add or Remove.
class TUXLXMLAttributes {
 public:
  TUXLXMLAttribute& Add(std::string_view name, std::u16string_view value);
  void Assign(const TUXLXMLAttributes& source) { Items_ = source.Items_; }
  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  // Null outside 0..Count-1.
  TUXLXMLAttribute* Items(int index) noexcept;
  const TUXLXMLAttribute* Items(int index) const noexcept;
  // The first attribute of that name.
  bool Find(std::string_view name, TUXLXMLAttribute*& attribute) noexcept;
  bool Find(std::string_view name, const TUXLXMLAttribute*& attribute) const noexcept;
  // The value, or "" when absent.
  std::u16string GetValue(std::string_view name) const;
  bool TryGetValue(std::string_view name, std::u16string& value) const;
  // Removes the first attribute of that name.
  bool Remove(std::string_view name);
  void Clear() noexcept { Items_.clear(); }
  void Reserve(size_t count) { Items_.reserve(count); }

  const std::vector<TUXLXMLAttribute>& All() const noexcept { return Items_; }

 private:
  std::vector<TUXLXMLAttribute> Items_;
};

// An element. Children belong to their parent; a node without a parent belongs to its creator.
class TUXLXMLNode {
 public:
  TUXLXMLNode() = default;
  TUXLXMLNode(const TUXLXMLNode&) = delete;
  TUXLXMLNode& operator=(const TUXLXMLNode&) = delete;
  virtual ~TUXLXMLNode();

  // Appends a new child of this node's own class and returns it.
  virtual TUXLXMLNode* Add(std::string_view name);
  // Deep copy of Source's name, value, attributes and children over this node's.
  virtual void Assign(const TUXLXMLNode& source);
  // Frees all children.
  virtual void Clear();
  // Same class, attributes, name bytes, value and children in order.
  virtual bool Equals(const TUXLXMLNode& other) const;

  int Count() const noexcept { return static_cast<int>(Nodes_.size()); }
  // Null outside 0..Count-1.
  TUXLXMLNode* Nodes(int index) const noexcept;
  // Reserves room for Count children ahead of a known number of Adds.
  void ReserveNodes(size_t count) { Nodes_.reserve(count); }

  // The first child with that name.
  bool FindNode(std::string_view name, TUXLXMLNode*& node) const noexcept;
  // Follows Path one level per name; with CanCreate a missing level is added.
  bool FindNode(std::span<const std::string_view> path, TUXLXMLNode*& node, bool canCreate = false);
  bool FindNode(std::initializer_list<std::string_view> path, TUXLXMLNode*& node, bool canCreate = false) {
    return FindNode(std::span<const std::string_view>(path.begin(), path.size()), node, canCreate);
  }

  TUXLXMLNode* Parent() const noexcept { return Parent_; }
  // Moves this child under NewParent (appended last). Ignored (false) for the
  // current parent, null, this node or one of its descendants, and for a node
  // without a parent: such a node is handed over with Adopt.
  bool SetParent(TUXLXMLNode* newParent);
  // Takes this node out of its parent; the caller owns it then.
  std::unique_ptr<TUXLXMLNode> Detach();
  // Appends a node without a parent. Refused (null, Node left with the caller)
  // when this node lies inside Node.
  TUXLXMLNode* Adopt(std::unique_ptr<TUXLXMLNode>&& node);

  TUXLXMLAttributes& Attributes() noexcept { return Attributes_; }
  const TUXLXMLAttributes& Attributes() const noexcept { return Attributes_; }

  std::string NodeName;
  std::u16string NodeValue;

 protected:
  // The virtual constructor: a free node of this node's class.
  virtual std::unique_ptr<TUXLXMLNode> CreateNode() const;
  // Appends without the checks a subclass may add to Add.
  TUXLXMLNode* AddChild(std::string_view name);

 private:
  bool IsInside(const TUXLXMLNode* ancestor) const noexcept;

  std::vector<std::unique_ptr<TUXLXMLNode>> Nodes_;
  TUXLXMLAttributes Attributes_;
  TUXLXMLNode* Parent_ = nullptr;
};

}  // namespace uxl
