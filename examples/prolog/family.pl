parent(tom, bob).
parent(tom, liz).
parent(bob, ann).
parent(bob, pat).
parent(pat, jim).

has_child(X) :- parent(X, _).
childless(X) :- \+ has_child(X).
