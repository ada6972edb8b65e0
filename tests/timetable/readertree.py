#!/usr/bin/env python3
# Prints what a screen reader finds of a program on the accessibility bus: one line per
# object, tab-separated: depth, role, name, description, states, the names of its labels.
import sys

import pyatspi


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ")


def walk(node, depth, out):
    states = ",".join(sorted(s.value_nick for s in node.getState().getStates()))
    labels = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                labels.append(clean(relation.getTarget(i).name))
    out.append("\t".join([str(depth), node.getRoleName(), clean(node.name), clean(node.description), states,
                          "|".join(labels)]))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def main():
    pid = int(sys.argv[1])
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.get_process_id() != pid:
                continue
            out = []
            walk(app, 0, out)
        except Exception as e:  # the program changed under the walk: the caller asks again
            print("error\t%s" % e)
            return 1
        sys.stdout.write("\n".join(out) + "\n")
        return 0
    return 1


sys.exit(main())
