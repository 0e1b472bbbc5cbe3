// The node model: lookups by folded names, moving nodes, equality and copies.

#include "uxl/fileformats/xml_node.h"
#include "uxl/fileformats/xml_document.h"

#include <gtest/gtest.h>

using namespace uxl;

namespace {

// r(a[k=1]'va'(x) b c)
class XMLNodeTree : public ::testing::Test {
 protected:
  // The fixture owns root by value, and root owns the children; a, x, b and c are raw pointers
  // into it.
  void SetUp() override {
    a = root.Add("a");
    a->Attributes().Add("k", u"1");
    a->NodeValue = u"va";
    x = a->Add("x");
    b = root.Add("b");
    c = root.Add("c");
  }
  TUXLXMLNode root;
  TUXLXMLNode* a = nullptr;
  TUXLXMLNode* x = nullptr;
  TUXLXMLNode* b = nullptr;
  TUXLXMLNode* c = nullptr;
};

}  // namespace

// Letters fold only in ASCII; other bytes and punctuation must match exactly.
TEST(XMLName, FoldsAsciiLettersOnly) {
  struct Case {
    const char* A;
    const char* B;
    bool Same;
  } cases[] = {
      {"Setup", "SETUP", true},
      {"components", "Components", true},
      {"File", "Files", false},
      {"\xC3\xA9", "\xC3\x89", false},  // e acute against E acute: not ASCII, not folded
      {"a-b", "A-B", true},
      {"[", "{", false},  // '[' + 32 == '{': only letters fold
      {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(XMLSameName(c.A, c.B), c.Same) << c.A << " / " << c.B;
}

TEST_F(XMLNodeTree, FindNodeByNameAndPath) {
  TUXLXMLNode* found = nullptr;
  // The name match ignores case; on a miss, found is set to nullptr instead of keeping its old
  // value.
  EXPECT_TRUE(root.FindNode("B", found));
  EXPECT_EQ(found, b);
  EXPECT_FALSE(root.FindNode("x", found));  // children only, not descendants
  EXPECT_EQ(found, nullptr);

  EXPECT_TRUE(root.FindNode({"A", "X"}, found));
  EXPECT_EQ(found, x);
  // A failed path lookup leaves the tree as it was, so a still has its single child.
  EXPECT_FALSE(root.FindNode({"a", "y", "z"}, found));
  EXPECT_EQ(a->Count(), 1);

  // With true, the missing steps are created in turn (y under a, then z under y), and found points
  // at the last one.
  ASSERT_TRUE(root.FindNode({"a", "y", "z"}, found, true));
  EXPECT_EQ(found->NodeName, "z");
  ASSERT_NE(found->Parent(), nullptr);
  EXPECT_EQ(found->Parent()->NodeName, "y");
  EXPECT_EQ(found->Parent()->Parent(), a);
  // Nodes gives nullptr outside 0..Count-1; root has three children, so 3 is past the end.
  EXPECT_EQ(root.Nodes(3), nullptr);
  EXPECT_EQ(root.Nodes(-1), nullptr);
}

// Each refused move returns false and changes nothing; a move to a descendant would form a cycle.
TEST_F(XMLNodeTree, SetParentMovesAndIgnoresCycles) {
  EXPECT_FALSE(a->SetParent(&root));  // the current parent
  EXPECT_FALSE(a->SetParent(a));
  EXPECT_FALSE(a->SetParent(x));  // its own descendant
  EXPECT_FALSE(a->SetParent(nullptr));
  EXPECT_EQ(root.Count(), 3);
  EXPECT_EQ(x->Parent(), a);

  // Moving removes a from root's list, keeps the order of b and c, and appends a under c.
  ASSERT_TRUE(a->SetParent(c));
  EXPECT_EQ(a->Parent(), c);
  ASSERT_EQ(root.Count(), 2);
  EXPECT_EQ(root.Nodes(0), b);
  EXPECT_EQ(c->Nodes(0), a);

  // Detach hands ownership to the caller and clears the parent link.
  std::unique_ptr<TUXLXMLNode> free = b->Detach();
  ASSERT_EQ(free.get(), b);
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(root.Count(), 1);
  EXPECT_FALSE(b->SetParent(&root));  // a free node is handed over with Adopt

  std::unique_ptr<TUXLXMLNode> self = c->Detach();
  // The node is refused because its subtree holds the target. Adopt then returns nullptr and
  // leaves ownership with the caller, which is why self is still set.
  EXPECT_EQ(x->Adopt(std::move(self)), nullptr);  // x lies inside c
  ASSERT_TRUE(self);
  EXPECT_EQ(root.Adopt(std::move(self)), c);
  EXPECT_EQ(c->Parent(), &root);
}

// Assign copies deeply, and the copy's parent links point inside the copy.
TEST_F(XMLNodeTree, EqualsComparesEverythingButAttributeOrder) {
  TUXLXMLNode copy;
  copy.Assign(root);
  EXPECT_TRUE(copy.Equals(root));
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_NE(copy.Nodes(0), a);  // deep copy
  EXPECT_EQ(copy.Nodes(0)->Nodes(0)->Parent(), copy.Nodes(0));

  a->Attributes().Add("m", u"2");
  // Assigning an empty set clears the attributes; they are then re-added in reverse order with
  // upper-case names.
  copy.Nodes(0)->Attributes().Assign(TUXLXMLAttributes());
  copy.Nodes(0)->Attributes().Add("M", u"2");
  copy.Nodes(0)->Attributes().Add("K", u"1");
  EXPECT_TRUE(copy.Equals(root)) << "attributes match by folded name in any order";

  // Each change is applied to a fresh copy, and Equals is checked both ways so that a one-sided
  // comparison would fail.
  struct Change {
    const char* What;
    void (*Apply)(TUXLXMLNode&);
  } changes[] = {
      {"value", [](TUXLXMLNode& n) { n.Nodes(0)->NodeValue = u"VA"; }},
      {"name case", [](TUXLXMLNode& n) { n.Nodes(1)->NodeName[0] = 'B'; }},
      {"attribute value", [](TUXLXMLNode& n) { n.Nodes(0)->Attributes().Items(0)->Value = u"3"; }},
      {"extra attribute", [](TUXLXMLNode& n) { n.Nodes(2)->Attributes().Add("k", u""); }},
      {"extra child", [](TUXLXMLNode& n) { n.Nodes(1)->Add("d"); }},
  };
  for (const Change& change : changes) {
    TUXLXMLNode other;
    other.Assign(copy);
    ASSERT_TRUE(other.Equals(root));
    change.Apply(other);
    EXPECT_FALSE(other.Equals(root)) << change.What;
    EXPECT_FALSE(root.Equals(other)) << change.What;
  }

  TUXLXMLDocument document;
  EXPECT_FALSE(document.Equals(TUXLXMLNode())) << "nodes of different classes differ";
}

// Attributes with the same folded name are paired in the order they occur, and other attributes
// may sit anywhere. swapped reverses the two c values and differs, while moved only shifts x and
// is equal.
TEST(XMLNode, EqualsPairsRepeatedAttributeNamesInOrder) {
  TUXLXMLNode node;
  node.Attributes().Add("c", u"2");
  node.Attributes().Add("x", u"");
  node.Attributes().Add("C", u"");
  TUXLXMLNode copy;
  copy.Assign(node);
  EXPECT_TRUE(copy.Equals(node)) << "a node equals its own copy";

  TUXLXMLNode swapped;
  swapped.Attributes().Add("c", u"");
  swapped.Attributes().Add("x", u"");
  swapped.Attributes().Add("c", u"2");
  EXPECT_FALSE(swapped.Equals(node));
  TUXLXMLNode moved;
  moved.Attributes().Add("x", u"");
  moved.Attributes().Add("c", u"2");
  moved.Attributes().Add("c", u"");
  EXPECT_TRUE(moved.Equals(node));
}

TEST(XMLAttributes, LookupAndRemoval) {
  TUXLXMLAttributes attributes;
  attributes.Add("Name", u"first");
  attributes.Add("other", u"");
  attributes.Add("NAME", u"second");
  // GetValue returns the first match by folded name, or an empty string when none matches.
  EXPECT_EQ(attributes.GetValue("name"), u"first");
  EXPECT_EQ(attributes.GetValue("missing"), u"");
  std::u16string value = u"untouched";
  // On a miss, TryGetValue leaves the output argument untouched.
  EXPECT_FALSE(attributes.TryGetValue("missing", value));
  EXPECT_EQ(value, u"untouched");
  EXPECT_TRUE(attributes.TryGetValue("OTHER", value));
  EXPECT_EQ(value, u"");

  // Remove deletes only the first match, so the next lookup finds "second"; it returns false once
  // no match is left.
  EXPECT_TRUE(attributes.Remove("name"));
  EXPECT_EQ(attributes.Count(), 2);
  EXPECT_EQ(attributes.GetValue("name"), u"second");
  EXPECT_TRUE(attributes.Remove("name"));
  EXPECT_FALSE(attributes.Remove("name"));
  EXPECT_EQ(attributes.Items(1), nullptr);
}

// Only the document refuses a second root, leaving Count at 1; children below the root may repeat
// names freely.
TEST(XMLDocument, AddsOneRootOnlyAndChildrenFreely) {
  TUXLXMLDocument document;
  TUXLXMLNode* root = document.Add("root");
  try {
    document.Add("second");
    FAIL() << "a second root was accepted";
  } catch (const EUXLXMLDocument& e) {
    EXPECT_EQ(e.Message(), u"Only one Root available");
  }
  EXPECT_EQ(document.Count(), 1);
  root->Add("a");
  root->Add("a")->Add("b");
  EXPECT_EQ(root->Count(), 2);

  TUXLXMLDocument copy;
  copy.Assign(document);
  EXPECT_TRUE(copy.Equals(document));
}

// Freeing a 200000-deep chain must not exhaust the stack, so destruction cannot recurse once per
// level; the test passes if the process survives.
TEST(XMLNode, FreesVeryDeepTreesWithoutRecursion) {
  auto root = std::make_unique<TUXLXMLNode>();
  TUXLXMLNode* node = root.get();
  for (int i = 0; i < 200000; ++i) node = node->Add("n");
  root.reset();
  SUCCEED();
}
