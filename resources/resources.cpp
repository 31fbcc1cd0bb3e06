// Anchor for the resource library; the resource data itself is added by qt_add_resources.
