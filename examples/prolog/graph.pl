:- table reach/2.

edge(a, b).
edge(b, c).
edge(c, a).
edge(c, d).
edge(e, f).

reach(X, Y) :- edge(X, Y).
reach(X, Y) :- edge(X, Z), reach(Z, Y).
