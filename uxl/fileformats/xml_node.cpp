/*
 * Implements the node tree. Each node owns its children through unique_ptr and keeps a raw pointer
 * to its parent, and Detach, Adopt and SetParent keep that pointer in step with the owning lists.
 * Children are made through the virtual CreateNode, so a subclass's nodes keep its class. Names
 * compare with XMLSameName, which folds only ASCII letters, and lists are searched linearly for
 * the first match.
 */
#include "uxl/fileformats/xml_node.h"

#include <algorithm>
#include <typeinfo>

namespace uxl {

namespace {

constexpr char FoldAscii(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Orders by folded bytes taken as unsigned values, with a shorter prefix first, so names that
// XMLSameName calls equal sort next to each other.
bool FoldedLess(std::string_view a, std::string_view b) noexcept {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Attributes of a name match in the order they occur, whatever the order of the
// names: a node with two attributes of one name equals its own copy.
bool SameAttributes(const std::vector<TUXLXMLAttribute>& a, const std::vector<TUXLXMLAttribute>& b) {
  if (a.size() != b.size()) return false;
  if (a.size() == 1) return XMLSameName(a[0].Name, b[0].Name) && a[0].Value == b[0].Value;
  auto byName = [](const std::vector<TUXLXMLAttribute>& list) {
    std::vector<const TUXLXMLAttribute*> sorted;
    sorted.reserve(list.size());
    for (const auto& attribute : list) sorted.push_back(&attribute);
    // The stable sort keeps same-name attributes in their original order, so they are paired by
    // occurrence: {B=1, a=2} equals {A=2, b=1}.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TUXLXMLAttribute* x, const TUXLXMLAttribute* y) {
      return FoldedLess(x->Name, y->Name);
    });
    return sorted;
  };
  const auto x = byName(a);
  const auto y = byName(b);
  for (size_t i = 0; i < x.size(); ++i) {
    if (!XMLSameName(x[i]->Name, y[i]->Name) || x[i]->Value != y[i]->Value) return false;
  }
  return true;
}

}  // namespace

bool XMLSameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Attributes

TUXLXMLAttribute& TUXLXMLAttributes::Add(std::string_view name, std::u16string_view value) {
  // Adding may reallocate Items_, which is why earlier pointers become invalid.
  return Items_.emplace_back(TUXLXMLAttribute{std::string(name), std::u16string(value)});
}

TUXLXMLAttribute* TUXLXMLAttributes::Items(int index) noexcept {
  return index >= 0 && index < Count() ? &Items_[static_cast<size_t>(index)] : nullptr;
}

const TUXLXMLAttribute* TUXLXMLAttributes::Items(int index) const noexcept {
  return index >= 0 && index < Count() ? &Items_[static_cast<size_t>(index)] : nullptr;
}

bool TUXLXMLAttributes::Find(std::string_view name, TUXLXMLAttribute*& attribute) noexcept {
  for (auto& item : Items_) {
    if (XMLSameName(item.Name, name)) {
      attribute = &item;
      return true;
    }
  }
  attribute = nullptr;
  return false;
}

bool TUXLXMLAttributes::Find(std::string_view name, const TUXLXMLAttribute*& attribute) const noexcept {
  TUXLXMLAttribute* found = nullptr;
  // The non-const search only reads, so it is reused through a const_cast.
  const bool result = const_cast<TUXLXMLAttributes*>(this)->Find(name, found);
  attribute = found;
  return result;
}

std::u16string TUXLXMLAttributes::GetValue(std::string_view name) const {
  const TUXLXMLAttribute* attribute = nullptr;
  return Find(name, attribute) ? attribute->Value : std::u16string();
}

bool TUXLXMLAttributes::TryGetValue(std::string_view name, std::u16string& value) const {
  const TUXLXMLAttribute* attribute = nullptr;
  if (!Find(name, attribute)) return false;
  value = attribute->Value;
  return true;
}

bool TUXLXMLAttributes::Remove(std::string_view name) {
  for (auto it = Items_.begin(); it != Items_.end(); ++it) {
    if (XMLSameName(it->Name, name)) {
      // Only the first match is removed; later ones of the same name stay.
      Items_.erase(it);
      return true;
    }
  }
  return false;
}

// Nodes

TUXLXMLNode::~TUXLXMLNode() {
  // Calls the base Clear directly; during destruction a subclass override could not run anyway.
  TUXLXMLNode::Clear();
}

std::unique_ptr<TUXLXMLNode> TUXLXMLNode::CreateNode() const {
  return std::make_unique<TUXLXMLNode>();
}

TUXLXMLNode* TUXLXMLNode::AddChild(std::string_view name) {
  // The child comes from CreateNode, so it has whatever class this node's CreateNode picks.
  std::unique_ptr<TUXLXMLNode> child = CreateNode();
  child->NodeName = std::string(name);
  child->Parent_ = this;
  Nodes_.push_back(std::move(child));
  return Nodes_.back().get();
}

TUXLXMLNode* TUXLXMLNode::Add(std::string_view name) {
  return AddChild(name);
}

void TUXLXMLNode::Assign(const TUXLXMLNode& source) {
  // Without this check, Clear would free the source's children before they are copied.
  if (&source == this) return;
  Clear();
  Attributes_.Assign(source.Attributes_);
  Nodes_.reserve(source.Nodes_.size());
  // Copies through AddChild so that checks a subclass adds to Add do not apply. The recursion goes
  // one level per tree level.
  for (const auto& child : source.Nodes_) AddChild(child->NodeName)->Assign(*child);
  NodeName = source.NodeName;
  NodeValue = source.NodeValue;
}

void TUXLXMLNode::Clear() {
  // Deep trees are freed level by level: a recursive release would exhaust the stack.
  std::vector<std::unique_ptr<TUXLXMLNode>> pending = std::move(Nodes_);
  // A moved-from vector is valid but unspecified; clear makes it empty for certain.
  Nodes_.clear();
  while (!pending.empty()) {
    std::unique_ptr<TUXLXMLNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->Nodes_) pending.push_back(std::move(child));
    // The node is destroyed at the end of this iteration with no children, so its destructor's
    // Clear finds nothing left.
    node->Nodes_.clear();
  }
}

bool TUXLXMLNode::Equals(const TUXLXMLNode& other) const {
  // A document and a plain node with the same content are unequal.
  if (typeid(*this) != typeid(other)) return false;
  if (NodeName != other.NodeName || NodeValue != other.NodeValue) return false;
  // These count checks are cheap and run before the sorting in SameAttributes.
  if (Attributes_.Count() != other.Attributes_.Count() || Nodes_.size() != other.Nodes_.size()) return false;
  if (!SameAttributes(Attributes_.All(), other.Attributes_.All())) return false;
  for (size_t i = 0; i < Nodes_.size(); ++i) {
    if (!Nodes_[i]->Equals(*other.Nodes_[i])) return false;
  }
  return true;
}

TUXLXMLNode* TUXLXMLNode::Nodes(int index) const noexcept {
  return index >= 0 && index < Count() ? Nodes_[static_cast<size_t>(index)].get() : nullptr;
}

bool TUXLXMLNode::FindNode(std::string_view name, TUXLXMLNode*& node) const noexcept {
  for (const auto& child : Nodes_) {
    if (XMLSameName(child->NodeName, name)) {
      node = child.get();
      return true;
    }
  }
  node = nullptr;
  return false;
}

bool TUXLXMLNode::FindNode(std::span<const std::string_view> path, TUXLXMLNode*& node, bool canCreate) {
  TUXLXMLNode* current = this;
  // An empty path yields this node itself. Example: path {a, b} on a node with only a child a
  // finds a, then, with CanCreate, adds b below it.
  for (std::string_view name : path) {
    TUXLXMLNode* next = nullptr;
    if (!current->FindNode(name, next)) {
      if (!canCreate) {
        node = nullptr;
        return false;
      }
      // This goes through the virtual Add, so a document that already has its root raises instead
      // of creating a second one.
      next = current->Add(name);
    }
    current = next;
  }
  node = current;
  return true;
}

bool TUXLXMLNode::IsInside(const TUXLXMLNode* ancestor) const noexcept {
  // The walk starts at this node itself, so a node counts as inside itself.
  for (const TUXLXMLNode* n = this; n != nullptr; n = n->Parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

std::unique_ptr<TUXLXMLNode> TUXLXMLNode::Detach() {
  if (Parent_ == nullptr) return nullptr;
  auto& siblings = Parent_->Nodes_;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == this) {
      std::unique_ptr<TUXLXMLNode> self = std::move(*it);
      // Later siblings move down one index.
      siblings.erase(it);
      Parent_ = nullptr;
      return self;
    }
  }
  return nullptr;
}

bool TUXLXMLNode::SetParent(TUXLXMLNode* newParent) {
  // A NewParent inside this node would make a cycle. IsInside also catches a NewParent equal to
  // this node.
  if (newParent == nullptr || Parent_ == nullptr || newParent == Parent_ || newParent->IsInside(this))
    return false;
  // Detach clears Parent_ and the cycle check is already done, so Adopt's own checks pass.
  newParent->Adopt(Detach());
  return true;
}

TUXLXMLNode* TUXLXMLNode::Adopt(std::unique_ptr<TUXLXMLNode>&& node) {
  // On refusal Node is not moved from, so the caller keeps it.
  if (!node || node->Parent_ != nullptr || IsInside(node.get())) return nullptr;
  node->Parent_ = this;
  Nodes_.push_back(std::move(node));
  return Nodes_.back().get();
}

}  // namespace uxl
