/*
 * Exercises the adjacency-list graph through its slot reuse, table growth, edge bookkeeping and
 * reports of bad input. Nodes are single characters with '\0' as the empty value, so a node list
 * or neighbour list can be compared as a short string whose order matters. Directed graphs keep a
 * second list of incoming sources beside the adjacency lists, and many checks remove something and
 * then ask from both ends whether the two still agree. EXPECT_ASSERTS takes the number of reports
 * its statement must cause.
 */
#include "gen/tgraph.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Values(const TVector<char>& values)
{
    return std::string(values.begin(), values.end());
}

// Joins the neighbours' values in list order, so a comparison with a literal checks both the
// content and the order of the list.
std::string Neighbours(const TGraph<char>& graph, int index)
{
    TVector<char> values;
    graph.GetNeighbourValues(index, values);
    return Values(values);
}

TEST(TGraph, RemovedSlotsAreReusedLowestFirst)
{
    TGraph<char> graph(true, '\0');
    for (char c : std::string("ABCDEFG"))
        graph.AddNode(c);
    graph.RemoveNode(graph.FindNode('D'));
    graph.RemoveNode(graph.FindNode('B'));
    EXPECT_EQ(graph.GetNodeCount(), 5);
    // The removals lower the first free slot to 3 and then to 1. 'X' takes slot 1, the search
    // moves past 'C' to slot 3 for 'Y', and then past slots 4 to 6 to slot 7 for 'Z'.
    EXPECT_EQ(graph.AddNode('X'), 1);
    EXPECT_EQ(graph.AddNode('Y'), 3);
    EXPECT_EQ(graph.AddNode('Z'), 7);
    TVector<char> values;
    graph.GetNodeValues(values);
    EXPECT_EQ(Values(values), "AXCYEFGZ");
}

TEST(TGraph, SlotsGrowByTwenty)
{
    TGraph<char> graph(true, '\0');
    for (int i = 0; i < 20; ++i)
        graph.AddNode(static_cast<char>('a' + i));
    // The twentieth node fills slot 19 and moves the first free slot to 20, but the table grows
    // only when the next node needs that slot.
    EXPECT_EQ(graph.GetSlotCount(), 20u);
    EXPECT_EQ(graph.AddNode('!'), 20);
    EXPECT_EQ(graph.GetSlotCount(), 40u);
    // Only slots that differ from the empty value count, so the 19 spare ones are left out.
    EXPECT_EQ(graph.GetNodeCount(), 21);
}

// Lists longer than a node holds in place move to the heap; growing the slot table
// moves every node with its lists, and removing edges from either kind keeps the order.
TEST(TGraph, LongListsSurviveTheSlotTableGrowingAndShrinking)
{
    const std::string names = "abcdefghijklmnopqrst";
    TGraph<char> graph(true, '\0');
    for (char c : names)
        graph.AddNode(c);
    // Four entries fit in the node. The fifth moves the list to a heap block of max(5, 8) = 8
    // entries, and the ninth to one of max(9, 16) = 16.
    for (int to = 1; to < 10; ++to)
        graph.AddEdge(0, to);
    // Node 1 keeps its single entry in place, so the growth below moves one list of each kind.
    graph.AddEdge(1, 2);
    graph.AddEdge(3, 2);
    EXPECT_EQ(graph.AddNode('!'), 20);  // the table grows, moving every node
    EXPECT_EQ(Neighbours(graph, 0), "bcdefghij");
    EXPECT_EQ(Neighbours(graph, 1), "c");
    // Indices 4 and 2 are 'e' and 'c'. Both leave the middle of node 0's list, and the entries
    // behind them close up in order.
    graph.RemoveNode(4);
    graph.RemoveNode(2);
    EXPECT_EQ(Neighbours(graph, 0), "bdfghij");
    EXPECT_EQ(Neighbours(graph, 1), "");
    for (int to = 5; to < 10; ++to)
        graph.RemoveEdge(0, to);
    EXPECT_EQ(Neighbours(graph, 0), "bd");
    // The shortened list still has its heap storage, and the new entry must land right behind the
    // two that remain.
    graph.AddEdge(0, 20);
    EXPECT_EQ(Neighbours(graph, 0), "bd!");
    EXPECT_TRUE(graph.HasEdge(0, 20));
    EXPECT_FALSE(graph.HasEdge(0, 5));
}

TEST(TGraph, DirectedRemovalDropsIncomingEdges)
{
    TGraph<char> graph(true, '\0');
    const int a = graph.AddNode('A');
    const int b = graph.AddNode('B');
    const int c = graph.AddNode('C');
    graph.AddEdge(a, b);
    graph.AddEdge(a, c);
    graph.AddEdge(c, b);
    graph.AddEdge(c, b);  // a duplicate goes too
    graph.AddEdge(b, c);
    // The incoming list of b holds a once and c twice. The first record of c already removes both
    // of its entries, so the second finds nothing left to remove.
    graph.RemoveNode(b);
    EXPECT_EQ(Neighbours(graph, a), "C");
    EXPECT_EQ(Neighbours(graph, c), "");
    // The slot's next owner starts without edges.
    EXPECT_EQ(graph.AddNode('D'), b);
    // The two checks read different lists: a still has one neighbour, so b's shorter incoming list
    // answers, while c has none and its own adjacency list is searched.
    EXPECT_FALSE(graph.HasEdge(a, b));
    EXPECT_FALSE(graph.HasEdge(c, b));
}

TEST(TGraph, EdgeDirection)
{
    for (const bool directed : {true, false}) {
        TGraph<char> graph(directed, '\0');
        const int a = graph.AddNode('A');
        const int b = graph.AddNode('B');
        graph.AddEdge(a, b);
        EXPECT_TRUE(graph.HasEdge(a, b));
        // An undirected edge is stored in both ends' lists, so it can be seen from b as well.
        EXPECT_EQ(graph.HasEdge(b, a), !directed);
        EXPECT_EQ(Neighbours(graph, b), directed ? "" : "A");
        graph.RemoveEdge(a, b);
        EXPECT_FALSE(graph.HasEdge(b, a));
        EXPECT_EQ(Neighbours(graph, b), "");
    }
}

TEST(TGraph, UndirectedRemovalAndNeighbourOrder)
{
    TGraph<char> graph(false, '\0');
    const int a = graph.AddNode('A');
    const int b = graph.AddNode('B');
    const int c = graph.AddNode('C');
    const int d = graph.AddNode('D');
    graph.AddEdge(a, b);
    graph.AddEdge(a, c);
    graph.AddEdge(a, d);
    graph.AddEdge(b, c);
    // Takes out the middle entry of B, C, D, which shows that the remaining neighbours keep their
    // insertion order.
    graph.RemoveEdge(a, c);
    EXPECT_EQ(Neighbours(graph, a), "BD");
    // Undirected graphs have no incoming lists, so clearing b's own list together with each
    // matching entry at the other end is all the removal needs.
    graph.RemoveNode(b);
    EXPECT_EQ(Neighbours(graph, a), "D");
    EXPECT_EQ(Neighbours(graph, c), "");
    TVector<char> successors;
    graph.GetSuccessors(d, successors);
    EXPECT_EQ(Values(successors), "A");
}

TEST(TGraph, MissingNodesAndEdgesAreReported)
{
    TGraph<char> graph(true, '\0');
    const int a = graph.AddNode('A');
    const int b = graph.AddNode('B');
    // A miss returns the slot count, not -1, and the table has 20 slots after the first node.
    EXPECT_ASSERTS(1, EXPECT_EQ(graph.FindNode('Q'), 20));
    EXPECT_EQ(graph.IndexOf('B'), b);
    EXPECT_ASSERTS(1, graph.RemoveEdge(a, b));
    // Indices are checked against the 20 slots, so 20 is the first out of range. The check stops
    // at the first bad index, hence one report per call.
    EXPECT_ASSERTS(1, graph.AddEdge(a, 20));
    EXPECT_ASSERTS(1, EXPECT_FALSE(graph.HasEdge(-1, a)));
    EXPECT_ASSERTS(1, graph.RemoveNode(25));
    EXPECT_EQ(graph.GetNodeCount(), 2);
}

TEST(TGraph, EitherEndAnswersForAnEdge)
{
    TGraph<char> graph(true, '\0');
    const int a = graph.AddNode('A');
    const int b = graph.AddNode('B');
    const int c = graph.AddNode('C');
    const int d = graph.AddNode('D');
    graph.AddEdge(a, b);
    graph.AddEdge(a, c);
    graph.AddEdge(a, d);
    graph.AddEdge(d, b);
    graph.RemoveEdge(a, b);
    // Here b's incoming list holds only d and is shorter than a's list of two, so it gives the
    // answer; a record of a left there would show up as an edge.
    EXPECT_FALSE(graph.HasEdge(a, b));
    EXPECT_TRUE(graph.HasEdge(d, b));

    graph.RemoveEdgesFrom(a);
    EXPECT_EQ(Neighbours(graph, a), "");
    EXPECT_FALSE(graph.HasEdge(a, c) || graph.HasEdge(a, d));
    EXPECT_TRUE(graph.HasEdge(d, b));

    // The node that takes a removed node's slot has no edge in or out.
    graph.AddEdge(c, a);
    // Node d must lose its entry for b, or 'E' would inherit an edge from d when it takes the
    // slot.
    graph.RemoveNode(b);
    EXPECT_EQ(Neighbours(graph, d), "");
    EXPECT_EQ(graph.AddNode('E'), b);
    EXPECT_FALSE(graph.HasEdge(d, b));
    graph.AddEdge(b, a);
    EXPECT_TRUE(graph.HasEdge(c, a) && graph.HasEdge(b, a));
    // Two different sources lead to a, and both must be cleaned through its incoming list.
    graph.RemoveNode(a);
    EXPECT_EQ(Neighbours(graph, b) + Neighbours(graph, c), "");
}

TEST(TGraph, RemovingEdgesFromANodeWithALoopLeavesTheOthersWhole)
{
    for (const bool directed : {false, true}) {
        TGraph<char> graph(directed, '\0');
        const int a = graph.AddNode('A');
        const int b = graph.AddNode('B');
        const int c = graph.AddNode('C');
        // Undirected, the loop puts a into its own list twice, so taking one entry also removes
        // the other.
        graph.AddEdge(a, a);
        graph.AddEdge(a, b);
        graph.AddEdge(c, b);
        graph.AddEdge(a, c);
        // No report may occur: one would mean that an entry was searched for after it had gone.
        EXPECT_ASSERTS(0, graph.RemoveEdgesFrom(a));
        EXPECT_EQ(Neighbours(graph, a), "") << directed;
        EXPECT_FALSE(graph.HasEdge(a, a) || graph.HasEdge(a, b) || graph.HasEdge(a, c)) << directed;
        // The edge between c and b does not touch a and has to survive, seen from both ends when
        // undirected and from c alone when directed.
        EXPECT_EQ(Neighbours(graph, b), directed ? "" : "C") << directed;
        EXPECT_EQ(Neighbours(graph, c), "B") << directed;
    }
}

}  // namespace
