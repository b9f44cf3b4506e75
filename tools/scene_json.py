"""Building blocks of scene descriptions, shared by the scene generators: objects, components and widgets
as JSON-ready dicts that write only what differs from the engine's defaults, and a dump that keeps every
part that fits on a line on one line, so the generated files read and diff well."""
import json

BOX, SPHERE, CAPSULE, CYLINDER, PLANE, QUAD = range(6)


def comp(cls, id=None, enabled=True, **fields):
    c = {"class": cls}
    if id:
        c["id"] = id
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def obj(name, *children, id=None, tag=None, layer=None, pos=None, rot=None, scale=None, active=True,
        comps=()):
    o = {"name": name}
    if id:
        o["id"] = id
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = list(pos)
    if rot is not None:
        o["rotation"] = list(rot)
    if scale is not None:
        o["scale"] = list(scale)
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def copy(template, name=None, id=None, active=True, pos=None, rot=None):
    """A copy of a hand-written template, scenes/templates/TEMPLATE.json, with its own name, id and place."""
    own = obj(name, id=id, active=active, pos=pos, rot=rot)
    if not name:
        del own["name"]  # the template's own name
    return {"template": template, **own}


def ids_in(tree):
    """Every "id" given anywhere in a tree of objects and components."""
    found = set()

    def walk(v):
        if isinstance(v, dict):
            if "id" in v:
                found.add(v["id"])
            for e in v.values():
                walk(e)
        elif isinstance(v, list):
            for e in v:
                walk(e)
    walk(tree)
    return found


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=False):
    """Only what differs from a RectTransform's defaults (centred, pivot in the middle, 100 x 100)."""
    if stretch:
        return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
    pivot = pivot or anchor
    fields = {}
    if tuple(anchor) != (0.5, 0.5):
        fields.update(anchorMin=list(anchor), anchorMax=list(anchor))
    if tuple(pivot) != (0.5, 0.5):
        fields["pivot"] = list(pivot)
    if tuple(pos) != (0, 0):
        fields["anchoredPosition"] = list(pos)
    if tuple(size) != (100, 100):
        fields["size"] = list(size)
    return comp("RectTransform", **fields)


def canvas(name, *children, id=None, order=0, active=True):
    return obj(name, *children, id=id, active=active, comps=[comp("Canvas", sortOrder=order)])


def panel(name, *children, id=None, active=False, size=(900, 620), color=(0.08, 0.1, 0.16, 0.92),
          stretch=False, comps=(), modal=False):
    """A panel; `modal` makes it a dialog: drawn above everything over a dimmed screen, and the only thing a
    finger reaches while it is shown."""
    extra = [comp("Modal")] if modal else []
    return obj(name, *children, id=id, active=active,
               comps=[rect(size=size, stretch=stretch), comp("Image", color=list(color)), *extra, *comps])


def text(name, value, id=None, anchor=(0.5, 0.5), pos=(0, 0), size=(600, 80), font=40, align=4,
         active=True, color=None):
    extra = {} if align == 4 else {"alignment": align}
    if color is not None:
        extra["color"] = list(color)
    return obj(name, id=id, active=active,
               comps=[rect(anchor, pos, size), comp("Text", text=value, fontSize=font, **extra)])


def button(name, label, *on_click, id=None, anchor=(0.5, 0.5), pos=(0, 0), size=(300, 100),
           press=None, release=None, active=True, color=(0.2, 0.45, 0.85, 1), children=(), back=False):
    """`back`: the back key (Escape) taps it when it is the front-most such button on screen."""
    fields = {"onClick": list(on_click)}
    if back:
        fields["backKey"] = True
    if press:
        fields["onPress"] = list(press)
    if release:
        fields["onRelease"] = list(release)
    kids = [text("Label", label, size=size, font=36)] if label else []
    return obj(name, *kids, *children, id=id, active=active,
               comps=[rect(anchor, pos, size), comp("Image", color=list(color)), comp("Button", **fields)])


def image(name, *children, id=None, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), color=(1, 1, 1, 1),
          active=True, comps=()):
    return obj(name, *children, id=id, active=active,
               comps=[rect(anchor, pos, size), comp("Image", color=list(color)), *comps])


def dump(data):
    """JSON with every part that fits on a line kept on one line, so the file reads and diffs well."""
    def fmt(v, indent):
        flat = json.dumps(v, ensure_ascii=False)
        if len(flat) + indent <= 104 or not isinstance(v, (dict, list)) or not v:
            return flat
        pad, inner = " " * indent, " " * (indent + 2)
        if isinstance(v, list):
            return "[\n" + ",\n".join(inner + fmt(e, indent + 2) for e in v) + "\n" + pad + "]"
        return "{\n" + ",\n".join(f"{inner}{json.dumps(k)}: {fmt(e, indent + 2)}"
                                   for k, e in v.items()) + "\n" + pad + "}"
    return fmt(data, 0) + "\n"
