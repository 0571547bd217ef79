/* varnolt._varnolt: the C interface (varnolt.h) as CPython sees it.
 *
 * Built against the stable ABI of Python 3.9, so that one wheel serves
 * every later Python: module state instead of globals, a heap type for the
 * reading, multi-phase initialisation. Everything here converts: texts to
 * UTF-8 with their length, the library's verdicts to Python objects. What
 * makes a number valid, and every name a verdict carries, is asked of the
 * library; varnolt/__init__.py holds the Python face over these calls.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <structmember.h>

#include <varnolt/varnolt.h>

#include <limits.h>
#include <math.h>
#include <string.h>

/* --- frozen records ------------------------------------------------------ */

/* Reading, BusinessReading and Identity are one kind of object: a frozen
 * row of named fields that compares, hashes and pickles by its fields.
 * Fields hold only str, int, bool and None, which cannot form a cycle, so
 * the types stay out of the garbage collector. */
typedef struct {
    const char *name; /* as its repr shows it */
    int count;
    const char *const *field_names; /* in the order its repr shows them */
} record_shape;

/* One layout serves all three record types: the object header, a pointer to the shape that says
   how many fields follow, then the fields themselves. The shape is static data and is not owned,
   while each field is an owned reference. */
typedef struct {
    PyObject_HEAD
    const record_shape *shape;
    /* The array has no length of its own: RECORD_SIZE sets it in the type's basic size, and each
       loop over it is bounded by shape->count. A slot is NULL only while a record is being built
       or after a failure to build it. */
    PyObject *fields[];
} RecordObject;

/* On a usual 64-bit build the header and the shape take 24 bytes, so a Reading of 9 fields is 24 +
   9 * 8 = 96 bytes. The size is fixed for each type, so tp_alloc is called with 0 extra items. */
#define RECORD_SIZE(count) ((int)(offsetof(RecordObject, fields) + (count) * sizeof(PyObject *)))
/* Attribute access goes straight to the slot at this offset, so the index given here must be the
   one the filling code uses. T_OBJECT_EX raises AttributeError for a NULL slot, and READONLY is
   what keeps a record frozen from Python. */
#define MEMBER(i, name, doc) {(char *)name, T_OBJECT_EX, offsetof(RecordObject, fields) + (i) * sizeof(PyObject *), READONLY, doc}

/* A new record whose fields the caller fills in, every one of them. */
static RecordObject *record_alloc(PyTypeObject *type, allocfunc alloc, const record_shape *shape)
{
    /* The generic tp_alloc hands back zeroed memory, so the fields start as NULL. That is why a
       record can be dropped half filled: record_dealloc skips the NULL ones. */
    RecordObject *record = (RecordObject *)alloc(type, 0);
    /* The shape has to be in place before anything else can happen to the record, because even its
       deallocation reads the count from it. */
    if (record != NULL)
        record->shape = shape;
    return record;
}

/* Drops the fields, then the memory, then the reference to the type, and that order matters: the
   count is read through the record, and the free function is looked up on the type, so neither may
   go first. */
static void record_dealloc(PyObject *self)
{
    /* The type is fetched now because self can no longer be read once free_object has run. */
    PyTypeObject *type = Py_TYPE(self);
    RecordObject *record = (RecordObject *)self;
    for (int i = 0; i < record->shape->count; ++i)
        Py_CLEAR(record->fields[i]);
    /* PyTypeObject is opaque under the stable ABI, so its tp_free is asked for by slot rather than
       read as a member. */
    freefunc free_object = (freefunc)PyType_GetSlot(type, Py_tp_free);
    free_object(self);
    Py_DECREF(type); /* instances of a heap type hold a reference to it */
}

/* Builds a text such as Reading(valid=True, number='...', ...) by collecting one "name=repr" part
   for each field and joining them. The result stays NULL until the last step, so every jump to
   done returns the exception already set. */
static PyObject *record_repr(PyObject *self)
{
    RecordObject *record = (RecordObject *)self;
    PyObject *parts = PyList_New(0);
    if (parts == NULL)
        return NULL;
    PyObject *result = NULL;
    for (int i = 0; i < record->shape->count; ++i) {
        PyObject *part = PyUnicode_FromFormat("%s=%R", record->shape->field_names[i], record->fields[i]);
        /* PyList_Append takes a reference of its own, so the part is released here on failure and
           just below on success. Py_XDECREF covers the case where the part itself could not be
           made. */
        if (part == NULL || PyList_Append(parts, part) < 0) {
            Py_XDECREF(part);
            goto done;
        }
        Py_DECREF(part);
    }
    PyObject *separator = PyUnicode_FromString(", ");
    if (separator == NULL)
        goto done;
    PyObject *joined = PyUnicode_Join(separator, parts);
    Py_DECREF(separator);
    if (joined == NULL)
        goto done;
    result = PyUnicode_FromFormat("%s(%U)", record->shape->name, joined);
    Py_DECREF(joined);
done:
    Py_DECREF(parts);
    return result;
}

/* A new tuple of the fields, for equality, hashing and pickling. */
static PyObject *record_fields(RecordObject *record)
{
    PyObject *tuple = PyTuple_New(record->shape->count);
    if (tuple == NULL)
        return NULL;
    for (int i = 0; i < record->shape->count; ++i) {
        /* PyTuple_SetItem takes over the reference it is given, so one is added first; without it
           the tuple and the record would share a single reference and the field would be freed
           twice. */
        Py_INCREF(record->fields[i]);
        PyTuple_SetItem(tuple, i, record->fields[i]);
    }
    return tuple;
}

/* Two records are equal when they are of exactly the same type and their field tuples are equal.
   For another type, or for an ordering such as <, NotImplemented lets Python fall back: a Reading
   and a BusinessReading are unequal, and sorting records raises TypeError. */
static PyObject *record_richcompare(PyObject *self, PyObject *other, int op)
{
    if (Py_TYPE(other) != Py_TYPE(self) || (op != Py_EQ && op != Py_NE))
        Py_RETURN_NOTIMPLEMENTED;
    PyObject *mine = record_fields((RecordObject *)self);
    /* The chain of conditionals stops at the first tuple that fails, leaving its exception set;
       the later pointers become NULL, which Py_XDECREF accepts. */
    PyObject *theirs = mine ? record_fields((RecordObject *)other) : NULL;
    PyObject *result = theirs ? PyObject_RichCompare(mine, theirs, op) : NULL;
    Py_XDECREF(mine);
    Py_XDECREF(theirs);
    return result;
}

/* Hashes the same tuple that equality compares, so equal records have equal hashes. This holds
   over time because the fields cannot be reassigned. A hash of -1 signals an exception, which is
   also what PyObject_Hash returns on failure. */
static Py_hash_t record_hash(PyObject *self)
{
    PyObject *fields = record_fields((RecordObject *)self);
    if (fields == NULL)
        return -1;
    Py_hash_t hash = PyObject_Hash(fields);
    Py_DECREF(fields);
    return hash;
}

/* Pickled as its fields, which the type's constructor takes back. */
static PyObject *record_reduce(PyObject *self, PyObject *unused)
{
    (void)unused;
    PyObject *fields = record_fields((RecordObject *)self);
    if (fields == NULL)
        return NULL;
    /* The O code adds a reference to the type and the N code takes over the one to the tuple, so
       nothing is left to release here. Unpickling then calls the type with the fields as
       positional arguments, which leads to record_new. */
    return Py_BuildValue("(ON)", (PyObject *)Py_TYPE(self), fields);
}

/* The table is shared by the record types through RECORD_SLOTS, and it works for each of them
   because record_reduce asks the object for its type and its shape for the count. */
static PyMethodDef record_methods[] = {
    {"__reduce__", record_reduce, METH_NOARGS, NULL},
    {NULL, NULL, 0, NULL},
};

/* Type(*fields), the pickle's way back; records come from the calls. */
static PyObject *record_new(PyTypeObject *type, const record_shape *shape, PyObject *args, PyObject *kwargs)
{
    /* Python may pass NULL or an empty dict when there are no keywords, so both are let through. */
    if (kwargs != NULL && PyDict_Size(kwargs) != 0) {
        PyErr_Format(PyExc_TypeError, "%s() takes no keyword arguments", shape->name);
        return NULL;
    }
    /* The count must match exactly, since the loop below copies shape->count items and a missing
       one would leave a NULL field that repr and comparison do not expect. */
    if (PyTuple_Size(args) != shape->count) {
        PyErr_Format(PyExc_TypeError, "%s() takes %d fields", shape->name, shape->count);
        return NULL;
    }
    RecordObject *record = record_alloc(type, (allocfunc)PyType_GetSlot(type, Py_tp_alloc), shape);
    if (record == NULL)
        return NULL;
    for (int i = 0; i < shape->count; ++i) {
        /* PyTuple_GetItem lends its item, so the record takes its own reference on the next line.
           The index cannot be out of range after the count check above, so the result is not
           tested. */
        record->fields[i] = PyTuple_GetItem(args, i);
        Py_INCREF(record->fields[i]);
    }
    return (PyObject *)record;
}

/* The slots every record type shares. */
#define RECORD_SLOTS                                          \
    {Py_tp_dealloc, (void *)record_dealloc},                  \
    {Py_tp_repr, (void *)record_repr},                        \
    {Py_tp_richcompare, (void *)record_richcompare},          \
    {Py_tp_hash, (void *)record_hash},                        \
    {Py_tp_methods, record_methods}

/* A reading is true when the number is valid, as the C++ face's is; its
 * verdict is its first field. */
static int reading_bool(PyObject *self)
{
    /* True is a single object, so comparing pointers is enough. The slot is used by Reading and
       BusinessReading, which both keep their verdict at index 0; a new field placed before it
       would change what their truth means. Identity does not use it and is true like a plain
       object. */
    return ((RecordObject *)self)->fields[0] == Py_True;
}

/* --- the reading of an ID ------------------------------------------------ */

enum {
    /* The enumerators are the slot numbers in the record, so their order must be the same as in
       reading_field_names. It is also the order of a pickle's fields: moving one would make an
       earlier pickle restore its values under the wrong names. */
    F_VALID,
    F_NUMBER,
    F_REASON,
    F_POSITION,
    F_KIND,
    F_CATEGORY,
    F_REGION,
    F_GENDER,
    F_EXPECTED,
    FIELD_COUNT
};

/* The array is indexed by the F_ enumerators when repr runs. Its declared size catches a name too
   many at compile time, but a name too few would leave a NULL at the end. */
static const char *const reading_field_names[FIELD_COUNT] = {
    "valid", "number", "reason", "position", "kind", "category", "region", "gender", "expected_check_digit",
};

static const record_shape reading_shape = {"Reading", FIELD_COUNT, reading_field_names};

/* The member names are what Python code reads, while reading_field_names is what repr prints. The
   two lists are separate and have to be changed together. The all-zero entry ends the table. */
static PyMemberDef reading_members[] = {
    MEMBER(F_VALID, "valid", "True when the text is a valid number."),
    MEMBER(F_NUMBER, "number", "The plain form (capitals and ASCII digits) when valid, else None."),
    MEMBER(F_REASON, "reason", "The first fault, such as 'wrong_check_digit'; None when valid."),
    MEMBER(F_POSITION, "position", "The 1-based character of the fault; None for none or a wrong length."),
    MEMBER(F_KIND, "kind", "'national_id', 'resident_certificate' or 'legacy_resident_certificate'; None when not read."),
    MEMBER(F_CATEGORY, "category", "A resident certificate's holder, such as 'mainland_china'; None otherwise."),
    MEMBER(F_REGION, "region", "The region as the companion's JSON names it, such as '台北市(A)'; None when not read."),
    MEMBER(F_GENDER, "gender", "'male' or 'female'; None when not read."),
    MEMBER(F_EXPECTED, "expected_check_digit", "The check digit the first nine characters call for, 0 to 9; None when not known."),
    {NULL, 0, 0, 0, NULL},
};

/* A tp_new function is given only the type, so each record type needs a small one of its own that
   supplies its shape to record_new. */
static PyObject *reading_new(PyTypeObject *type, PyObject *args, PyObject *kwargs)
{
    return record_new(type, &reading_shape, args, kwargs);
}

/* RECORD_SLOTS comes after the slots that are particular to this type, and the zero slot must stay
   last because PyType_FromSpec reads until it. */
static PyType_Slot reading_slots[] = {
    {Py_tp_doc, (void *)"What read() found in a text: frozen; true when the number is valid."},
    {Py_tp_new, (void *)reading_new},
    {Py_tp_members, reading_members},
    {Py_nb_bool, (void *)reading_bool},
    RECORD_SLOTS,
    {0, NULL},
};

/* The name's part before the last dot becomes the type's __module__, so a pickle looks the type up
   as varnolt.Reading. Py_TPFLAGS_DEFAULT leaves out the base type flag, so Python code cannot
   subclass it, and comparing exact types in record_richcompare is enough. */
static PyType_Spec reading_type_def = {"varnolt.Reading", RECORD_SIZE(FIELD_COUNT), 0, Py_TPFLAGS_DEFAULT, reading_slots};

/* --- the reading of a business number ------------------------------------ */

enum { B_VALID, B_NUMBER, B_REASON, B_POSITION, B_ONLY_SINCE_2023, BUSINESS_FIELD_COUNT };

/* Indexed by the B_ enumerators, so a new field needs an entry here, in the enum and in
   business_members, at the same place in each. */
static const char *const business_field_names[BUSINESS_FIELD_COUNT] = {
    "valid", "number", "reason", "position", "only_since_2023",
};

static const record_shape business_shape = {"BusinessReading", BUSINESS_FIELD_COUNT, business_field_names};

static PyMemberDef business_members[] = {
    MEMBER(B_VALID, "valid", "True when the text is a valid business number under the rule since 1 April 2023."),
    MEMBER(B_NUMBER, "number", "The eight ASCII digits when valid, else None."),
    MEMBER(B_REASON, "reason", "The first fault: 'wrong_length', 'not_a_digit' or 'wrong_check_sum'; None when valid."),
    MEMBER(B_POSITION, "position", "The 1-based character of the first non-digit; None otherwise."),
    MEMBER(B_ONLY_SINCE_2023, "only_since_2023",
           "True for a valid number that the rule before 1 April 2023 refuses: an old system rejects it."),
    {NULL, 0, 0, 0, NULL},
};

static PyObject *business_new(PyTypeObject *type, PyObject *args, PyObject *kwargs)
{
    return record_new(type, &business_shape, args, kwargs);
}

/* The truth slot is the same function as for a Reading, which works because B_VALID is 0 like
   F_VALID. */
static PyType_Slot business_slots[] = {
    {Py_tp_doc, (void *)"What read_business() found in a text: frozen; true when the number is valid."},
    {Py_tp_new, (void *)business_new},
    {Py_tp_members, business_members},
    {Py_nb_bool, (void *)reading_bool},
    RECORD_SLOTS,
    {0, NULL},
};

static PyType_Spec business_type_def = {
    "varnolt.BusinessReading", RECORD_SIZE(BUSINESS_FIELD_COUNT), 0, Py_TPFLAGS_DEFAULT, business_slots};

/* --- what a text is ------------------------------------------------------ */

enum { I_TYPE, I_CHECK, I_EXPECTED, I_ONLY_SINCE_2023, I_LEADING_ZERO_LOST, IDENTITY_FIELD_COUNT };

/* Indexed by the I_ enumerators in the same way as the other two shapes. These names show in repr,
   as in Identity(type='business_number', check='passes', ...). */
static const char *const identity_field_names[IDENTITY_FIELD_COUNT] = {
    "type", "check", "expected_check", "only_since_2023", "leading_zero_lost",
};

static const record_shape identity_shape = {"Identity", IDENTITY_FIELD_COUNT, identity_field_names};

static PyMemberDef identity_members[] = {
    MEMBER(I_TYPE, "type", "The type whose shape the text has, such as 'business_number' or 'mobile_barcode'."),
    MEMBER(I_CHECK, "check",
           "What the type's check says: 'passes', 'fails', or 'no_check_digit' for a type that carries none."),
    MEMBER(I_EXPECTED, "expected_check",
           "The check character an ID or a mainland number should end with ('0' to '9' or 'X'); None for others."),
    MEMBER(I_ONLY_SINCE_2023, "only_since_2023", "True for a valid business number that the rule before 2023 refuses."),
    MEMBER(I_LEADING_ZERO_LOST, "leading_zero_lost",
           "True for seven digits that are a valid business number once the 0 a spreadsheet dropped is back."),
    {NULL, 0, 0, 0, NULL},
};

static PyObject *identity_new(PyTypeObject *type, PyObject *args, PyObject *kwargs)
{
    return record_new(type, &identity_shape, args, kwargs);
}

/* There is no truth slot here: an Identity says what shape a text has, and whether its check
   passes is told by the check field, so even one whose check is 'fails' is true. */
static PyType_Slot identity_slots[] = {
    {Py_tp_doc, (void *)"One type of number a text has the shape of, as identify() tells it: frozen."},
    {Py_tp_new, (void *)identity_new},
    {Py_tp_members, identity_members},
    RECORD_SLOTS,
    {0, NULL},
};

static PyType_Spec identity_type_def = {
    "varnolt.Identity", RECORD_SIZE(IDENTITY_FIELD_COUNT), 0, Py_TPFLAGS_DEFAULT, identity_slots};

/* --- module state ------------------------------------------------------- */

#define REASON_COUNT (VARNOLT_REASON_UNKNOWN_TYPE + 1)
/* Each table is as long as the highest code this module knows plus one, and make_codes fills it
   from 0 upwards. A code the library added after the last enumerator would fall outside the table,
   and field() would then show it as None until the count here is raised. */
#define KIND_COUNT (VARNOLT_KIND_LEGACY_RESIDENT_CERTIFICATE + 1)
#define CATEGORY_COUNT (VARNOLT_CATEGORY_MAINLAND_CHINA + 1)
#define GENDER_COUNT (VARNOLT_GENDER_FEMALE + 1)
#define BUSINESS_REASON_COUNT (VARNOLT_BUSINESS_REASON_WRONG_CHECK_SUM + 1)
#define TYPE_COUNT (VARNOLT_TYPE_MAINLAND_IDENTITY_CARD + 1)
#define CHECK_COUNT (VARNOLT_CHECK_FAILS + 1)
#define LETTER_COUNT 26

/* The module's types, and the library's codes as Python strings, made
 * once, so that a reading shares them rather than making new ones; None
 * stands for the library's "" (none or unknown). */
typedef struct {
    /* Kept so that reading a long list does not look the slot up for every Reading. It is a
       function pointer and not an object, so it must stay above reading_type, outside the range
       that all_objects counts. */
    allocfunc reading_alloc;
    /* Every reference the state holds, from here to the end, so that
     * clearing and traversing the state cannot miss one. */
    PyObject *reading_type;
    PyObject *business_type;
    PyObject *identity_type;
    PyObject *line_type;
    PyObject *region_type;
    PyObject *found_type;
    PyObject *checker_type;
    PyObject *reasons[REASON_COUNT];
    PyObject *kinds[KIND_COUNT];
    PyObject *categories[CATEGORY_COUNT];
    PyObject *genders[GENDER_COUNT];
    PyObject *business_reasons[BUSINESS_REASON_COUNT];
    PyObject *types[TYPE_COUNT];
    PyObject *checks[CHECK_COUNT];
    /* A letter's index is its distance from 'A', so 'A' is 0 and 'Z' is 25. Letters for which the
       library lists no region hold None. */
    PyObject *regions[LETTER_COUNT]; /* the window's list text of each region, by letter */
    /* The digits 0 to 9 as Python ints, indexed by their value, so that field() can serve a check
       digit like any other code. */
    PyObject *digits[10];
    /* Made once at import and handed out by regions() as it is; being a tuple, it can be shared by
       all callers. */
    PyObject *region_list; /* a tuple of Region, in the window's order */
} module_state;

#define TYPE(object) ((PyTypeObject *)(object))

static module_state *state_of(PyObject *module)
{
    return (module_state *)PyModule_GetState(module);
}

/* Asks code_of for the name of each value from 0 to count - 1 and stores one owned reference for
   each. On a failure the entries already made stay in the state, where module_clear releases them,
   and the rest remain NULL. */
static int make_codes(PyObject **codes, int count, const char *(*code_of)(int))
{
    for (int i = 0; i < count; ++i) {
        const char *code = code_of(i);
        if (*code == '\0') {
            Py_INCREF(Py_None);
            codes[i] = Py_None;
        } else if ((codes[i] = PyUnicode_InternFromString(code)) == NULL) {
            return -1;
        }
    }
    return 0;
}

/* The library names no check: these are the C++ face's names, which the
 * npm package shares. */
static const char *check_code(int check)
{
    switch (check) {
    case VARNOLT_CHECK_NO_CHECK_DIGIT:
        return "no_check_digit";
    case VARNOLT_CHECK_PASSES:
        return "passes";
    case VARNOLT_CHECK_FAILS:
        return "fails";
    default:
        return "";
    }
}

/* Lets the state be walked as one flat array of object pointers, from reading_type to the end of
   the struct. That works only while each member from reading_type on is a PyObject pointer or an
   array of them; a member of any other type has to go before it, or the collector would follow it
   as an object. */
static PyObject **all_objects(module_state *state, Py_ssize_t *count)
{
    *count = (Py_ssize_t)((sizeof *state - offsetof(module_state, reading_type)) / sizeof(PyObject *));
    return &state->reading_type;
}

/* type into *place, and a name of the module for it unless name is NULL. */
static int keep_type(PyObject *module, PyObject **place, PyObject *type, const char *name)
{
    /* The type is stored before the test, so a type that could not be made leaves NULL in the
       state and its exception set. */
    if ((*place = type) == NULL)
        return -1;
    if (name == NULL)
        return 0;
    /* The state keeps the reference that came in, and the module gets a second one.
       PyModule_AddObject takes it over only on success, which is why the failing branch gives it
       back. */
    Py_INCREF(type);
    if (PyModule_AddObject(module, name, type) < 0) {
        Py_DECREF(type);
        return -1;
    }
    return 0;
}

/* Declared ahead because module_exec calls both, while their bodies need the type specs and
   descriptions that come later. */
static int make_types(PyObject *module, module_state *state);
static int make_regions(PyObject *module, module_state *state);

/* Runs once for each module object, filling its state in an order the steps depend on: types
   first, since the allocator and the regions need them, then codes, regions, digits and constants.
   Any failure returns -1 with its exception set; what was stored so far is released when the
   module is dropped. */
static int module_exec(PyObject *module)
{
    module_state *state = state_of(module);
    if (make_types(module, state) < 0)
        return -1;
    state->reading_alloc = (allocfunc)PyType_GetSlot(TYPE(state->reading_type), Py_tp_alloc);
    if (make_codes(state->reasons, REASON_COUNT, varnolt_reason_code) < 0
        || make_codes(state->kinds, KIND_COUNT, varnolt_kind_code) < 0
        || make_codes(state->categories, CATEGORY_COUNT, varnolt_category_code) < 0
        || make_codes(state->genders, GENDER_COUNT, varnolt_gender_code) < 0
        || make_codes(state->business_reasons, BUSINESS_REASON_COUNT, varnolt_business_reason_code) < 0
        || make_codes(state->types, TYPE_COUNT, varnolt_type_code) < 0
        || make_codes(state->checks, CHECK_COUNT, check_code) < 0)
        return -1;
    /* Every letter starts as None so that no entry is NULL, and make_regions then replaces those
       the library has a region for. The order matters: this loop run afterwards would wipe the
       names. */
    for (int i = 0; i < LETTER_COUNT; ++i) {
        Py_INCREF(Py_None);
        state->regions[i] = Py_None;
    }
    if (make_regions(module, state) < 0)
        return -1;
    for (int i = 0; i < 10; ++i)
        if ((state->digits[i] = PyLong_FromLong(i)) == NULL)
            return -1;
    /* The numeric options are passed on under the library's own values, so Python code can use
       these names instead of repeating the numbers. */
    if (PyModule_AddIntConstant(module, "FORMAT_CSV", VARNOLT_FORMAT_CSV) < 0
        || PyModule_AddIntConstant(module, "FORMAT_JSON", VARNOLT_FORMAT_JSON) < 0
        || PyModule_AddIntConstant(module, "FORMAT_NO_FORMULA_GUARD", VARNOLT_FORMAT_NO_FORMULA_GUARD) < 0
        || PyModule_AddIntConstant(module, "FORMAT_TYPE", VARNOLT_FORMAT_TYPE) < 0
        || PyModule_AddIntConstant(module, "CHECK_TYPE_ID", VARNOLT_CHECK_TYPE_ID) < 0
        || PyModule_AddIntConstant(module, "CHECK_TYPE_BUSINESS", VARNOLT_CHECK_TYPE_BUSINESS) < 0
        || PyModule_AddIntConstant(module, "CHECK_TYPE_AUTO", VARNOLT_CHECK_TYPE_AUTO) < 0)
        return -1;
    if (PyModule_AddStringConstant(module, "library_version", varnolt_version()) < 0)
        return -1;
    return 0;
}

/* Shows the collector each object the state holds. Cycles do run through it, since a module refers
   to its types, so leaving a reference out would keep a dropped module alive. */
static int module_traverse(PyObject *module, visitproc visit, void *arg)
{
    module_state *state = state_of(module);
    /* The state is NULL when the collector visits a module whose state has not been allocated yet,
       as can happen during multi-phase initialisation. */
    if (state == NULL)
        return 0;
    Py_ssize_t count;
    PyObject **objects = all_objects(state, &count);
    for (Py_ssize_t i = 0; i < count; ++i)
        Py_VISIT(objects[i]);
    return 0;
}

static int module_clear(PyObject *module)
{
    module_state *state = state_of(module);
    if (state == NULL)
        return 0;
    Py_ssize_t count;
    PyObject **objects = all_objects(state, &count);
    /* Py_CLEAR sets each pointer to NULL before releasing it, so a second run, as when the
       collector clears the module and module_free follows, finds nothing to release. */
    for (Py_ssize_t i = 0; i < count; ++i)
        Py_CLEAR(objects[i]);
    return 0;
}

/* The state's memory belongs to Python and goes with the module; what is left to do here is to
   release the references in it, for a module that is freed without the collector having cleared
   it. */
static void module_free(void *module)
{
    module_clear((PyObject *)module);
}

/* --- texts -------------------------------------------------------------- */

/* Most texts are a number with a few blanks: those are encoded on the
 * stack. A str shows its characters only as code points under the stable
 * ABI of 3.9 (PyUnicode_AsUTF8AndSize joins it in 3.10). */
#define SMALL_TEXT 64

/* A text as the library takes it: a pointer and a length, with no ending NUL promised. The data
   points to small, to heap, or into the bytes or bytearray given, so the struct must not be copied
   or outlive that object, and text_release has to follow once the library is done. */
typedef struct {
    const char *data;
    Py_ssize_t size;
    char *heap; /* where a long str was encoded, or NULL */
    char small[SMALL_TEXT * 4];
} text;

/* What a lone surrogate, which a str may hold and UTF-8 cannot, becomes.
 * Either way it is three bytes in no number. */
typedef enum {
    /* U+FFFD, one character, so that the library counts the same
     * characters as Python does. */
    SURROGATE_REPLACED,
    /* The surrogate's own bytes, as "surrogatepass" writes them: bytes the
     * library writes back as they came, which decode to the surrogate
     * again, so that a text given back loses nothing. */
    SURROGATE_KEPT,
} surrogates;

/* UTF-8 of code points, with lone surrogates as asked. */
static Py_ssize_t encode_utf8(const Py_UCS4 *points, Py_ssize_t count, char *out, surrogates surrogate)
{
    /* Most numbers are ASCII: those characters are copied in a loop of
     * their own, which asks one question a character. */
    Py_ssize_t ascii = 0;
    /* The bound is tested before the character is read, so an empty text reads nothing. The loop
       stops at the first character outside ASCII and the general loop goes on from there. */
    while (ascii < count && points[ascii] < 0x80) {
        out[ascii] = (char)points[ascii];
        ++ascii;
    }
    unsigned char *p = (unsigned char *)out + ascii;
    for (Py_ssize_t i = ascii; i < count; ++i) {
        /* The cases follow the lengths of UTF-8. For 台, U+53F0, the three-byte case gives 0xE0 |
           5, 0x80 | 0x0F and 0x80 | 0x30, which is E5 8F B0. A kept surrogate such as U+D800 takes
           the same path and gives ED A0 80. */
        Py_UCS4 c = points[i];
        if (c >= 0xD800 && c <= 0xDFFF && surrogate == SURROGATE_REPLACED)
            c = 0xFFFD;
        if (c < 0x80) {
            *p++ = (unsigned char)c;
        } else if (c < 0x800) {
            *p++ = (unsigned char)(0xC0 | (c >> 6));
            *p++ = (unsigned char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = (unsigned char)(0xE0 | (c >> 12));
            *p++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            *p++ = (unsigned char)(0x80 | (c & 0x3F));
        } else {
            *p++ = (unsigned char)(0xF0 | (c >> 18));
            *p++ = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
            *p++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            *p++ = (unsigned char)(0x80 | (c & 0x3F));
        }
    }
    /* The caller must have given four bytes of room for each code point, the most that one can
       need, since nothing here checks the end of out. */
    return (Py_ssize_t)(p - (unsigned char *)out);
}

/* TypeError: "<what> must be <wanted>, not <type name>". */
static void wrong_type(const char *what, const char *wanted, PyObject *object)
{
    /* The type's name is read as the attribute __name__, because the stable ABI gives no access to
       the struct member. If even that fails, its own exception stands in place of the TypeError. */
    PyObject *name = PyObject_GetAttrString((PyObject *)Py_TYPE(object), "__name__");
    if (name == NULL)
        return;
    PyErr_Format(PyExc_TypeError, "%s must be %s, not %S", what, wanted, name);
    Py_DECREF(name);
}

/* 1 for a str, bytes or bytearray taken into *t; 0 for a value a column
 * may hold where a text is missing (None, NaN); -1 with TypeError for any
 * other value, or on a failure with its exception. */
static int text_from(PyObject *object, text *t, const char *what, surrogates surrogate)
{
    /* Set before anything can fail, so that text_release is harmless on every path, including
       those where no memory was taken. */
    t->heap = NULL;
    if (PyUnicode_Check(object)) {
        Py_ssize_t length = PyUnicode_GetLength(object);
        if (length < 0)
            return -1;
        if (length <= SMALL_TEXT) {
            /* At most 64 code points are copied here, then encoded into small, whose 256 bytes
               hold 64 characters of four bytes each. An empty str skips the copy and gives size 0.
               The last argument of 0 asks for no ending NUL, for which a text of exactly 64 would
               have no room. */
            Py_UCS4 points[SMALL_TEXT];
            if (length > 0 && PyUnicode_AsUCS4(object, points, SMALL_TEXT, 0) == NULL)
                return -1;
            t->size = encode_utf8(points, length, t->small, surrogate);
            t->data = t->small;
            return 1;
        }
        /* Keeps length * 4 within what a size can hold: without the test a huge length could wrap
           round and the buffer would be too small for the encoding. */
        if (length > PY_SSIZE_T_MAX / 4)
            return PyErr_NoMemory(), -1;
        Py_UCS4 *points = PyUnicode_AsUCS4Copy(object);
        if (points == NULL)
            return -1;
        t->heap = PyMem_Malloc((size_t)length * 4);
        if (t->heap == NULL) {
            PyMem_Free(points);
            PyErr_NoMemory();
            return -1;
        }
        t->size = encode_utf8(points, length, t->heap, surrogate);
        t->data = t->heap;
        /* The code points are needed only for the encoding, so they are freed at once, while the
           UTF-8 stays until text_release. */
        PyMem_Free(points);
        return 1;
    }
    if (PyBytes_Check(object)) {
        char *data;
        /* The bytes are not copied: data points into the object, which the caller keeps alive.
           Passing a place for the size also lets bytes with NULs inside through, which would
           otherwise raise ValueError. */
        if (PyBytes_AsStringAndSize(object, &data, &t->size) < 0)
            return -1;
        t->data = data;
        return 1;
    }
    if (PyByteArray_Check(object)) {
        /* A pointer into the bytearray's own buffer, which moves if the bytearray is resized. It
           is good only while no other thread can run, which is why rewritten() keeps the lock for
           this type. */
        t->data = PyByteArray_AsString(object);
        t->size = PyByteArray_Size(object);
        return 1;
    }
    /* PyFloat_Check also takes subclasses of float, NumPy's float64 among them, so a NaN in a
       NumPy or pandas column counts as missing. Any other float goes on to the TypeError. */
    if (object == Py_None || (PyFloat_Check(object) && isnan(PyFloat_AsDouble(object)))) {
        t->data = "";
        t->size = 0;
        return 0;
    }
    wrong_type(what, "str or bytes", object);
    return -1;
}

static void text_release(text *t)
{
    /* PyMem_Free accepts NULL, so texts on the stack and borrowed bytes pass through here too.
       Setting heap to NULL makes a second release do nothing. */
    PyMem_Free(t->heap);
    t->heap = NULL;
}

/* A str or bytes, never a missing value, where one text is asked for. */
static int single_text(PyObject *object, text *t, const char *what, surrogates surrogate)
{
    int found = text_from(object, t, what, surrogate);
    /* text_from reports a missing value as 0 without an exception, so one is raised here: None or
       NaN may stand in a column but not where a single text is asked for. Nothing has to be
       released, as a missing value takes no memory. */
    if (found == 0) {
        wrong_type(what, "str or bytes", object);
        return -1;
    }
    return found;
}

/* --- one text ----------------------------------------------------------- */

static PyObject *field(PyObject **codes, int count, int value)
{
    /* The range test comes before the table is read, so a value that means nothing known becomes
       None. A region letter of '\0' gives 0 - 65 = -65 and so None, and a negative check digit
       does the same. The result is a new reference that the caller owns. */
    PyObject *object = value >= 0 && value < count ? codes[value] : Py_None;
    Py_INCREF(object);
    return object;
}

static PyObject *int_or_none(int value)
{
    /* Positions count from 1, so 0 is free to mean that there is none. */
    if (value <= 0)
        Py_RETURN_NONE;
    return PyLong_FromLong(value);
}

/* Turns the library's struct into a Reading. Every field is set first, with NULL where one could
   not be made, and one loop at the end checks them all, so there is a single place for cleaning
   up. The struct is not kept. */
static PyObject *reading_from(module_state *state, const varnolt_reading *r)
{
    RecordObject *reading = record_alloc(TYPE(state->reading_type), state->reading_alloc, &reading_shape);
    if (reading == NULL)
        return NULL;
    PyObject **f = reading->fields;
    /* From here to the last field there is no early return: each line stores an owned reference or
       NULL. */
    f[F_VALID] = PyBool_FromLong(r->valid);
    /* A business number's eight digits end before the field does. */
    const char *end = memchr(r->number, '\0', VARNOLT_NUMBER_SIZE);
    /* The length runs up to the first NUL: eight for a business number, and otherwise the size
       less one when no NUL is found. Bounding the search keeps it from running past a number that
       fills the array. */
    Py_ssize_t length = end ? (Py_ssize_t)(end - r->number) : VARNOLT_NUMBER_SIZE - 1;
    /* The comma expression takes a reference to None and then yields it, so both branches give the
       field a reference of its own. */
    f[F_NUMBER] = r->valid ? PyUnicode_FromStringAndSize(r->number, length) : (Py_INCREF(Py_None), Py_None);
    f[F_REASON] = field(state->reasons, REASON_COUNT, r->reason);
    f[F_POSITION] = int_or_none(r->position);
    f[F_KIND] = field(state->kinds, KIND_COUNT, r->kind);
    f[F_CATEGORY] = field(state->categories, CATEGORY_COUNT, r->category);
    f[F_REGION] = field(state->regions, LETTER_COUNT, r->region_letter - 'A');
    f[F_GENDER] = field(state->genders, GENDER_COUNT, r->gender);
    f[F_EXPECTED] = field(state->digits, 10, r->expected_check_digit);
    for (int i = 0; i < FIELD_COUNT; ++i) {
        if (f[i] == NULL) {
            /* Dropping the record also releases the fields that were made, as record_dealloc skips
               the NULL ones. The exception from the failed call is still set. */
            Py_DECREF(reading);
            return NULL;
        }
    }
    return (PyObject *)reading;
}

static PyObject *status_error(int status)
{
    /* Always returns NULL, so that a caller can raise and return in one statement. The library's
       internal error becomes MemoryError and every other status ValueError, with the library's own
       message and name, so a new status needs no change here. */
    PyErr_Format(status == VARNOLT_INTERNAL_ERROR ? PyExc_MemoryError : PyExc_ValueError, "%s (%s)",
                 varnolt_status_message(status), varnolt_status_name(status));
    return NULL;
}

static PyObject *py_is_valid(PyObject *module, PyObject *argument)
{
    (void)module;
    text t;
    if (single_text(argument, &t, "text", SURROGATE_REPLACED) < 0)
        return NULL;
    int valid = varnolt_is_valid(t.data, (size_t)t.size);
    /* The text is released after the library has judged it and before the result is made, so that
       no path can leave it behind. */
    text_release(&t);
    return PyBool_FromLong(valid);
}

/* The pattern of the calls on one text: take the text, set up a zeroed struct, call the library,
   release the text, and only then look at the status. Releasing before the test saves a second
   release on the failing path. */
static PyObject *py_read(PyObject *module, PyObject *argument)
{
    text t;
    if (single_text(argument, &t, "text", SURROGATE_REPLACED) < 0)
        return NULL;
    varnolt_reading r;
    memset(&r, 0, sizeof r);
    /* The library is told how large the struct is in this build, so the field has to be set after
       memset, which would zero it again. */
    r.struct_size = sizeof r;
    int status = varnolt_read(t.data, (size_t)t.size, &r);
    text_release(&t);
    if (status != VARNOLT_OK)
        return status_error(status);
    return reading_from(state_of(module), &r);
}

static PyObject *py_complete(PyObject *module, PyObject *argument)
{
    (void)module;
    text t;
    if (single_text(argument, &t, "prefix", SURROGATE_REPLACED) < 0)
        return NULL;
    char number[VARNOLT_NUMBER_SIZE];
    int status = varnolt_complete(t.data, (size_t)t.size, number);
    text_release(&t);
    /* This status gets a message of its own that shows the argument as Python prints it; the
       others go through status_error. */
    if (status == VARNOLT_NOT_A_PREFIX) {
        PyErr_Format(PyExc_ValueError, "%R is not the first nine characters of a number", argument);
        return NULL;
    }
    if (status != VARNOLT_OK)
        return status_error(status);
    /* The buffer is read only once the status is OK, so it needs no initial value. The length
       leaves out the ending byte. */
    return PyUnicode_FromStringAndSize(number, VARNOLT_NUMBER_SIZE - 1);
}

/* generate(count, seed, regions, gender, kind, category, unique): the
 * options already spelled as the library takes them; the Python face
 * names them. */
static PyObject *py_generate(PyObject *module, PyObject *args)
{
    (void)module;
    Py_ssize_t count;
    unsigned long long seed;
    const char *regions;
    int gender, kind, category, unique;
    /* The z code takes None as a NULL pointer, so regions may be absent. Otherwise it points into
       the str in args, which lives as long as this call. The K code does not check for overflow,
       so a seed is taken modulo 2 to the 64th. */
    if (!PyArg_ParseTuple(args, "nKziiip:generate", &count, &seed, &regions, &gender, &kind, &category, &unique))
        return NULL;
    /* A Py_ssize_t may be negative, and the casts to size_t below would turn -1 into an enormous
       count, so it is refused first. */
    if (count < 0) {
        PyErr_Format(PyExc_ValueError, "count must be 0 or more, not %zd", count);
        return NULL;
    }
    varnolt_generation options = VARNOLT_GENERATION_INIT;
    options.regions = regions;
    options.gender = gender;
    options.kind = kind;
    options.seed = seed;
    options.category = category;
    options.unique = unique;
    /* Options first, so that a bad one costs no buffer of count numbers. */
    int status = varnolt_generate(&options, 0, NULL, 0);
    if (status != VARNOLT_OK)
        return status_error(status);
    /* Guards the multiplication that sizes the buffer, which would otherwise wrap round for a very
       large count. */
    if ((size_t)count > PY_SSIZE_T_MAX / VARNOLT_NUMBER_SIZE)
        return PyErr_NoMemory();
    char *buffer = PyMem_Malloc((size_t)count * VARNOLT_NUMBER_SIZE + 1);
    if (buffer == NULL)
        return PyErr_NoMemory();
    PyObject *numbers = NULL;
    /* Other threads may run while the numbers are made: the call works only on options, count and
       buffer, which are plain C data. Nothing between these two macros may touch a Python object
       or raise, so the status is examined afterwards. */
    Py_BEGIN_ALLOW_THREADS
    status = varnolt_generate(&options, (size_t)count, buffer, (size_t)count * VARNOLT_NUMBER_SIZE + 1);
    Py_END_ALLOW_THREADS
    if (status == VARNOLT_NOT_ENOUGH_NUMBERS) {
        PyErr_Format(PyExc_ValueError, "unique: the options allow fewer than %zd different numbers", count);
        goto done;
    }
    if (status != VARNOLT_OK) {
        status_error(status);
        goto done;
    }
    /* The list is made at its full length with empty slots, which the loop fills. It must not
       reach Python code before every slot is set. */
    if ((numbers = PyList_New(count)) == NULL)
        goto done;
    for (Py_ssize_t i = 0; i < count; ++i) {
        /* The numbers lie at a fixed stride of VARNOLT_NUMBER_SIZE bytes, and the last byte of
           each stride is left out of the str. Number 2, for example, begins at two strides from
           the start. */
        PyObject *number = PyUnicode_FromStringAndSize(buffer + i * VARNOLT_NUMBER_SIZE, VARNOLT_NUMBER_SIZE - 1);
        if (number == NULL) {
            /* Dropping a partly filled list is fine, since its unused slots are NULL. numbers
               becomes NULL too, so the shared ending returns the failure. */
            Py_CLEAR(numbers);
            goto done;
        }
        /* PyList_SetItem takes over the reference, so number is not released here. */
        PyList_SetItem(numbers, i, number);
    }
done:
    PyMem_Free(buffer);
    return numbers;
}

/* --- business numbers, and what a text is ------------------------------- */

/* A record of a type made at import, its fields still to be filled in. */
static RecordObject *new_record(PyObject *type, const record_shape *shape)
{
    /* The slot is looked up on each call, unlike the allocator of a Reading, which the state keeps
       for use in columns. */
    return record_alloc(TYPE(type), (allocfunc)PyType_GetSlot(TYPE(type), Py_tp_alloc), shape);
}

/* The record, or NULL once it is dropped when a field could not be made. */
static PyObject *record_filled(RecordObject *record)
{
    /* Works only after every field was assigned, whether with an object or with NULL. The
       exception of the call that gave the NULL is passed on as it is. */
    for (int i = 0; i < record->shape->count; ++i) {
        if (record->fields[i] == NULL) {
            Py_DECREF(record);
            return NULL;
        }
    }
    return (PyObject *)record;
}

/* Py_RETURN_NONE is a statement and cannot stand in a conditional expression; wrapped in a
   function it can, and it yields a new reference like the other branch. */
static PyObject *none(void)
{
    Py_RETURN_NONE;
}

static PyObject *py_is_valid_business(PyObject *module, PyObject *argument)
{
    (void)module;
    text t;
    if (single_text(argument, &t, "text", SURROGATE_REPLACED) < 0)
        return NULL;
    int valid = varnolt_is_valid_business(t.data, (size_t)t.size);
    text_release(&t);
    return PyBool_FromLong(valid);
}

/* Follows the same steps as py_read, with the business rule's struct and names. The state is
   fetched only after the library has answered, because the reading itself does not need it. */
static PyObject *py_read_business(PyObject *module, PyObject *argument)
{
    text t;
    if (single_text(argument, &t, "text", SURROGATE_REPLACED) < 0)
        return NULL;
    varnolt_business_reading r;
    memset(&r, 0, sizeof r);
    r.struct_size = sizeof r;
    int status = varnolt_read_business(t.data, (size_t)t.size, &r);
    text_release(&t);
    if (status != VARNOLT_OK)
        return status_error(status);
    module_state *state = state_of(module);
    RecordObject *reading = new_record(state->business_type, &business_shape);
    if (reading == NULL)
        return NULL;
    PyObject **f = reading->fields;
    f[B_VALID] = PyBool_FromLong(r.valid);
    /* A valid business number has a fixed length, so the str is taken by the size constant without
       looking for its end. An invalid one shows None instead of what the array holds. */
    f[B_NUMBER] = r.valid ? PyUnicode_FromStringAndSize(r.number, VARNOLT_BUSINESS_NUMBER_SIZE - 1) : none();
    f[B_REASON] = field(state->business_reasons, BUSINESS_REASON_COUNT, r.reason);
    f[B_POSITION] = int_or_none(r.position);
    f[B_ONLY_SINCE_2023] = PyBool_FromLong(r.only_since_2023);
    return record_filled(reading);
}

/* generate_business(count, seed, unique, old_rule): the Python face
 * names the options. */
static PyObject *py_generate_business(PyObject *module, PyObject *args)
{
    (void)module;
    Py_ssize_t count;
    unsigned long long seed;
    int unique, old_rule_too;
    /* Both flags use the p code, which takes any object by its truth. */
    if (!PyArg_ParseTuple(args, "nKpp:generate_business", &count, &seed, &unique, &old_rule_too))
        return NULL;
    if (count < 0) {
        PyErr_Format(PyExc_ValueError, "count must be 0 or more, not %zd", count);
        return NULL;
    }
    varnolt_business_generation options;
    memset(&options, 0, sizeof options);
    options.struct_size = sizeof options;
    options.unique = unique;
    options.old_rule_too = old_rule_too;
    options.seed = seed;
    /* The options and the count first, so that a refused count costs no
     * buffer: with no room, the library answers whether it would write. */
    char no_room[1];
    int status = varnolt_generate_business(&options, (size_t)count, no_room, 0);
    /* This status is reported as too small a supply of different numbers. The message gains its
       second half when the older rule narrows the choice as well. */
    if (status == VARNOLT_BAD_OPTION) {
        PyErr_Format(PyExc_ValueError, "unique: there are fewer than %zd different business numbers%s", count,
                     old_rule_too ? " that the old rule takes too" : "");
        return NULL;
    }
    /* Too small a buffer is the expected answer to a call that offers no room: it means that the
       options were accepted. OK is let through as well. */
    if (status != VARNOLT_OK && status != VARNOLT_BUFFER_TOO_SMALL)
        return status_error(status);
    /* One is taken from the limit before dividing because the size below adds one byte to the
       product. */
    if ((size_t)count > (PY_SSIZE_T_MAX - 1) / VARNOLT_BUSINESS_NUMBER_SIZE)
        return PyErr_NoMemory();
    size_t size = (size_t)count * VARNOLT_BUSINESS_NUMBER_SIZE + 1;
    char *buffer = PyMem_Malloc(size);
    if (buffer == NULL)
        return PyErr_NoMemory();
    /* The lock is given up for the long part only. options, buffer and size belong to this call,
       so no other thread can change them meanwhile. */
    Py_BEGIN_ALLOW_THREADS
    status = varnolt_generate_business(&options, (size_t)count, buffer, size);
    Py_END_ALLOW_THREADS
    PyObject *numbers = NULL;
    /* Both failures and success run down to the one PyMem_Free below. numbers is still NULL unless
       the list was made, and in that case it is the result. */
    if (status != VARNOLT_OK) {
        status_error(status);
    } else if ((numbers = PyList_New(count)) != NULL) {
        for (Py_ssize_t i = 0; i < count; ++i) {
            PyObject *number = PyUnicode_FromStringAndSize(buffer + i * VARNOLT_BUSINESS_NUMBER_SIZE,
                                                           VARNOLT_BUSINESS_NUMBER_SIZE - 1);
            if (number == NULL) {
                /* The break leaves the loop with numbers set to NULL, so the buffer is freed and
                   the exception passed on. */
                Py_CLEAR(numbers);
                break;
            }
            PyList_SetItem(numbers, i, number);
        }
    }
    PyMem_Free(buffer);
    return numbers;
}

/* Makes one Identity out of one entry of the library's answer, for py_identify. Like the other
   records it assigns every field before record_filled looks for a NULL. */
static PyObject *identity_from(module_state *state, const varnolt_identity *one)
{
    RecordObject *identity = new_record(state->identity_type, &identity_shape);
    if (identity == NULL)
        return NULL;
    PyObject **f = identity->fields;
    f[I_TYPE] = field(state->types, TYPE_COUNT, one->type);
    f[I_CHECK] = field(state->checks, CHECK_COUNT, one->check);
    /* The library gives a single character here, with '\0' for none. One byte is a whole str only
       because the character is ASCII, a digit or X. */
    f[I_EXPECTED] = one->expected_check != '\0' ? PyUnicode_FromStringAndSize(&one->expected_check, 1) : none();
    f[I_ONLY_SINCE_2023] = PyBool_FromLong(one->only_since_2023);
    f[I_LEADING_ZERO_LOST] = PyBool_FromLong(one->leading_zero_lost);
    return record_filled(identity);
}

/* identify(text) -> list of Identity, the likeliest first. */
static PyObject *py_identify(PyObject *module, PyObject *argument)
{
    text t;
    if (single_text(argument, &t, "text", SURROGATE_REPLACED) < 0)
        return NULL;
    varnolt_identification found;
    memset(&found, 0, sizeof found);
    found.struct_size = sizeof found;
    int status = varnolt_identify(t.data, (size_t)t.size, &found);
    text_release(&t);
    if (status != VARNOLT_OK)
        return status_error(status);
    /* The array in the struct has room for VARNOLT_MAX_IDENTITIES entries, so the count is held to
       that before it bounds the loop. No identities at all gives an empty list. */
    size_t count = found.count < VARNOLT_MAX_IDENTITIES ? found.count : VARNOLT_MAX_IDENTITIES;
    PyObject *list = PyList_New((Py_ssize_t)count);
    if (list == NULL)
        return NULL;
    for (size_t i = 0; i < count; ++i) {
        PyObject *identity = identity_from(state_of(module), &found.types[i]);
        if (identity == NULL) {
            Py_DECREF(list);
            return NULL;
        }
        PyList_SetItem(list, (Py_ssize_t)i, identity);
    }
    return list;
}

/* --- finding, masking and pseudonymizing numbers in a text -------------- */

static PyStructSequence_Field found_fields[] = {
    {"start", "Where the number begins in the text: characters of a str, bytes of bytes."},
    {"end", "Where it ends, so that text[start:end] is the number as found."},
    {"text", "The number as found, as a str."},
    {"kind", "'national_id', 'resident_certificate' or 'legacy_resident_certificate'."},
    {"valid", "True when its check digit holds."},
    {NULL, NULL},
};

/* The 5 is the number of fields that show in the tuple, which here is all of them. found_from
   relies on their order when it fills items by index. */
static PyStructSequence_Desc found_desc = {
    "varnolt.Found", "A number found in a text, as find() finds it.", found_fields, 5,
};

/* A keyword argument that must be a bool: a truthy string given for a
 * flag is a mistake to name, not a True to guess. */
static int flag_from(PyObject *object, const char *name, int flag, int *flags)
{
    /* An argument that was not given leaves the flags as they are. The flag is added with OR, so
       several options can be collected in one int, which the caller must have started at 0. */
    if (object == NULL)
        return 0;
    if (!PyBool_Check(object)) {
        wrong_type(name, "bool", object);
        return -1;
    }
    if (object == Py_True)
        *flags |= flag;
    return 0;
}

/* Characters in UTF-8 bytes that the library read: those that do not
 * continue a character. */
static Py_ssize_t characters_in(const char *data, size_t size)
{
    Py_ssize_t count = 0;
    for (size_t i = 0; i < size; ++i)
        count += ((unsigned char)data[i] & 0xC0) != 0x80;
    return count;
}

/* Gives the place of a number in the units of the object that was searched. For 台 followed by a
   ten-character ASCII number, a str gets start 1 and end 11, while the same text as UTF-8 bytes
   gets 3 and 13, because 台 is three bytes long. */
static PyObject *found_from(module_state *state, PyObject *given, const text *t, const varnolt_found *hit)
{
    PyObject *found = PyStructSequence_New(TYPE(state->found_type));
    if (found == NULL)
        return NULL;
    PyObject *items[5];
    if (PyUnicode_Check(given)) {
        /* The library counted characters as the str does, lone surrogates
         * and all, so the number is taken from the str itself. */
        Py_ssize_t start = (Py_ssize_t)hit->character_offset;
        /* The hit's length is in bytes, so it is counted again in characters: a number of ten
           full-width characters is 30 bytes long, but its end is start + 10. */
        Py_ssize_t end = start + characters_in(t->data + hit->offset, hit->length);
        items[0] = PyLong_FromSsize_t(start);
        items[1] = PyLong_FromSsize_t(end);
        items[2] = PyUnicode_Substring(given, start, end);
    } else {
        items[0] = PyLong_FromSize_t(hit->offset);
        items[1] = PyLong_FromSize_t(hit->offset + hit->length);
        /* Bytes may hold anything, so those that are not UTF-8 are kept as escaped surrogates
           instead of raising an error. */
        items[2] = PyUnicode_DecodeUTF8(t->data + hit->offset, (Py_ssize_t)hit->length, "surrogateescape");
    }
    items[3] = field(state->kinds, KIND_COUNT, hit->kind);
    items[4] = PyBool_FromLong(hit->valid);
    int failed = 0;
    /* PyStructSequence_SetItem takes over each reference, so after this loop the items belong to
       found, and dropping it releases them all. The loop goes on past a failure so that the later
       items are handed over too. */
    for (int i = 0; i < 5; ++i) {
        if (items[i] == NULL)
            failed = 1;
        else
            PyStructSequence_SetItem(found, i, items[i]);
    }
    if (failed) {
        Py_DECREF(found);
        return NULL;
    }
    return found;
}

#define FOUND_AT_ONCE 64

/* find(text, /, *, valid_only=False) -> list of Found */
static PyObject *py_find(PyObject *module, PyObject *args, PyObject *kwargs)
{
    /* The empty name makes the first argument positional only, and the $ in the format makes the
       rest keyword only. */
    static char *keywords[] = {"", "valid_only", NULL};
    PyObject *given, *valid_only = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$O:find", keywords, &given, &valid_only))
        return NULL;
    int flags = 0;
    if (flag_from(valid_only, "valid_only", VARNOLT_VALID_ONLY, &flags) < 0)
        return NULL;
    text t;
    /* The flags are checked before the text is taken, so the return for a bad flag has nothing to
       release. */
    if (single_text(given, &t, "text", SURROGATE_REPLACED) < 0)
        return NULL;
    /* Most texts hold a few numbers: room for those on the stack, and a
     * second call for a text that holds more. */
    varnolt_found some[FOUND_AT_ONCE];
    varnolt_found *hits = some;
    size_t count = 0;
    PyObject *list = NULL;
    /* The library is given the size of one entry and the number of entries there is room for, and
       puts the full number of hits in count, which may be more than was written. */
    int status = varnolt_find(t.data, (size_t)t.size, flags, some, sizeof some[0], FOUND_AT_ONCE, &count);
    /* With 70 hits, for example, the first 64 are written to the stack and count is 70; the text
       is then searched again into an array of 70. Up to 64 hits the first result is used as it is. */
    if (status == VARNOLT_OK && count > FOUND_AT_ONCE) {
        /* The division guards the size against overflow, and too large a count ends in the same
           NULL as a failed allocation. */
        hits = count <= PY_SSIZE_T_MAX / sizeof *hits ? PyMem_Malloc(count * sizeof *hits) : NULL;
        if (hits == NULL) {
            PyErr_NoMemory();
            goto done;
        }
        status = varnolt_find(t.data, (size_t)t.size, flags, hits, sizeof *hits, count, &count);
    }
    if (status != VARNOLT_OK) {
        status_error(status);
        goto done;
    }
    if ((list = PyList_New((Py_ssize_t)count)) == NULL)
        goto done;
    for (size_t i = 0; i < count; ++i) {
        PyObject *found = found_from(state_of(module), given, &t, &hits[i]);
        if (found == NULL) {
            Py_CLEAR(list);
            break;
        }
        PyList_SetItem(list, (Py_ssize_t)i, found);
    }
done:
    /* When the allocation failed, hits is NULL and differs from some, and freeing NULL does
       nothing. The text is released last because found_from still reads its bytes. */
    if (hits != some)
        PyMem_Free(hits);
    text_release(&t);
    return list;
}

/* What mask and pseudonymize share: the text as the library takes it,
 * and the result in the type it came as. */
typedef int (*rewrite)(const char *data, size_t size, char *out, size_t out_size, const void *how);

/* Runs one length-preserving change over a text. call does the work and gets its options through
   how; fault turns a status into an exception, so that each function can word its own errors. A
   str comes back as a str; bytes and bytearray both come back as bytes. */
static PyObject *rewritten(PyObject *given, rewrite call, const void *how, PyObject *(*fault)(int status, const void *how))
{
    text t;
    if (single_text(given, &t, "text", SURROGATE_KEPT) < 0)
        return NULL;
    size_t size = (size_t)t.size;
    /* The result is as long as the text, byte for byte, and the extra byte is room for an end
       mark. The comparison keeps size + 1 within the range of a size. */
    char *out = size < PY_SSIZE_T_MAX ? PyMem_Malloc(size + 1) : NULL;
    if (out == NULL) {
        text_release(&t);
        return PyErr_NoMemory();
    }
    int status;
    /* A bytearray may be resized by another thread while this one waits:
     * its bytes are read holding the lock. */
    if (PyByteArray_Check(given)) {
        status = call(t.data, size, out, size + 1, how);
    } else {
        /* Without the lock the call may still read t.data: an encoded str is a private copy, and a
           bytes object cannot change and is kept alive by the caller's arguments. */
        Py_BEGIN_ALLOW_THREADS
        status = call(t.data, size, out, size + 1, how);
        Py_END_ALLOW_THREADS
    }
    /* The text goes before the result is made: from here on only out and the size taken earlier
       are needed. */
    text_release(&t);
    PyObject *result;
    if (status != VARNOLT_OK)
        result = fault(status, how);
    else if (PyUnicode_Check(given))
        result = PyUnicode_DecodeUTF8(out, (Py_ssize_t)size, "surrogatepass");
    else
        result = PyBytes_FromStringAndSize(out, (Py_ssize_t)size);
    PyMem_Free(out);
    return result;
}

/* The two numbers go to the library, and the two objects are kept beside them for the error
   message alone. They are borrowed references, so they must live until rewritten() has returned. */
typedef struct {
    int keep_first, keep_last, flags;
    PyObject *keep_first_given, *keep_last_given;
} mask_rule;

/* Adapts the library's call to the rewrite signature. It may run without the lock, so it reads
   only the plain ints of the rule and leaves the two Python objects alone. */
static int call_mask(const char *data, size_t size, char *out, size_t out_size, const void *how)
{
    const mask_rule *rule = how;
    return varnolt_mask(data, size, rule->keep_first, rule->keep_last, rule->flags, out, out_size);
}

/* Runs with the lock held, after the call, so it may use the Python objects of the rule. Showing
   those, and not the converted ints, means that an int too large for the library appears in the
   message as it was typed. */
static PyObject *mask_fault(int status, const void *how)
{
    const mask_rule *rule = how;
    if (status != VARNOLT_BAD_OPTION)
        return status_error(status);
    PyErr_Format(PyExc_ValueError, "keep_first and keep_last must be 0 or more and less than 10 together, not %R and %R",
                 rule->keep_first_given, rule->keep_last_given);
    return NULL;
}

/* An int option; one too large for the library is -1, which it refuses. */
static int option_from(PyObject *object, const char *name, int *value)
{
    if (object == NULL)
        return 0;
    /* A bool is an int in Python, so it has to be refused by name: otherwise keep_first=True would
       quietly mean 1. */
    if (!PyLong_Check(object) || PyBool_Check(object)) {
        wrong_type(name, "int", object);
        return -1;
    }
    int overflow;
    /* A long has 32 bits on some platforms and 64 on others. An int such as 2 to the 40th is
       therefore caught by overflow on the first and by the INT_MAX test on the second, and becomes
       -1 on both. */
    long wide = PyLong_AsLongAndOverflow(object, &overflow);
    if (wide == -1 && PyErr_Occurred())
        return -1;
    *value = overflow != 0 || wide < INT_MIN || wide > INT_MAX ? -1 : (int)wide;
    return 0;
}

/* mask(text, /, *, keep_first=6, keep_last=0, valid_only=False) */
static PyObject *py_mask(PyObject *module, PyObject *args, PyObject *kwargs)
{
    (void)module;
    static char *keywords[] = {"", "keep_first", "keep_last", "valid_only", NULL};
    PyObject *given, *first = NULL, *last = NULL, *valid_only = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$OOO:mask", keywords, &given, &first, &last, &valid_only))
        return NULL;
    PyObject *six = NULL, *zero = NULL;
    /* Starts from the defaults, 6 and 0 with no flags, and the options given overwrite them below.
       The two objects may still be NULL here. */
    mask_rule rule = {6, 0, 0, first, last};
    if (option_from(first, "keep_first", &rule.keep_first) < 0 || option_from(last, "keep_last", &rule.keep_last) < 0
        || flag_from(valid_only, "valid_only", VARNOLT_VALID_ONLY, &rule.flags) < 0)
        return NULL;
    /* The message names what was given, the defaults too. */
    if (first == NULL && (rule.keep_first_given = six = PyLong_FromLong(6)) == NULL)
        return NULL;
    if (last == NULL && (rule.keep_last_given = zero = PyLong_FromLong(0)) == NULL) {
        Py_XDECREF(six);
        return NULL;
    }
    PyObject *result = rewritten(given, call_mask, &rule, mask_fault);
    Py_XDECREF(six);
    Py_XDECREF(zero);
    return result;
}

/* The key pointer leads into the bytes object that py_pseudonymize holds, so the rule is good only
   until that reference is given up. */
typedef struct {
    const unsigned char *key;
    size_t key_length;
    int flags;
} pseudonym_rule;

/* Reads plain C data only, which lets it run without the lock. It brings the arguments into the
   library's order, where the key comes before the text. */
static int call_pseudonymize(const char *data, size_t size, char *out, size_t out_size, const void *how)
{
    const pseudonym_rule *rule = how;
    return varnolt_pseudonymize(rule->key, rule->key_length, data, size, rule->flags, out, out_size);
}

/* Only the key's length is put into the message, not its bytes. Which lengths are accepted is
   decided by the library's status, so no separate test is made here. */
static PyObject *pseudonym_fault(int status, const void *how)
{
    const pseudonym_rule *rule = how;
    if (status != VARNOLT_BAD_KEY)
        return status_error(status);
    PyErr_Format(PyExc_ValueError, "key must be 16, 24 or 32 bytes, not %zu", rule->key_length);
    return NULL;
}

/* pseudonymize(text, key, /, *, keep_region=False, reverse=False,
 * valid_only=False) */
static PyObject *py_pseudonymize(PyObject *module, PyObject *args, PyObject *kwargs)
{
    (void)module;
    static char *keywords[] = {"", "", "keep_region", "reverse", "valid_only", NULL};
    PyObject *given, *key, *keep_region = NULL, *reverse = NULL, *valid_only = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OO|$OOO:pseudonymize", keywords, &given, &key, &keep_region,
                                     &reverse, &valid_only))
        return NULL;
    pseudonym_rule rule = {NULL, 0, 0};
    if (flag_from(keep_region, "keep_region", VARNOLT_KEEP_REGION, &rule.flags) < 0
        || flag_from(reverse, "reverse", VARNOLT_REVERSE, &rule.flags) < 0
        || flag_from(valid_only, "valid_only", VARNOLT_VALID_ONLY, &rule.flags) < 0)
        return NULL;
    /* The key is copied: a bytearray could change while the text is read
     * without the lock, and a pseudonym must come from one key. */
    PyObject *copy;
    /* A bytes object cannot change, so another reference to it does the work of a copy. Either way
       copy is an owned reference, and one release at the end is right for both. */
    if (PyBytes_Check(key)) {
        Py_INCREF(key);
        copy = key;
    } else if (PyByteArray_Check(key)) {
        copy = PyBytes_FromStringAndSize(PyByteArray_AsString(key), PyByteArray_Size(key));
        if (copy == NULL)
            return NULL;
    } else {
        wrong_type("key", "bytes (16, 24 or 32 of them, as a key file holds them)", key);
        return NULL;
    }
    rule.key = (const unsigned char *)PyBytes_AsString(copy);
    rule.key_length = (size_t)PyBytes_Size(copy);
    PyObject *result = rewritten(given, call_pseudonymize, &rule, pseudonym_fault);
    /* The release has to wait until rewritten() is back, because rule.key points into this object. */
    Py_DECREF(copy);
    return result;
}

/* --- columns ------------------------------------------------------------ */

/* Calls each(item, index, context) for every item of an iterable, with a
 * fast path for lists and tuples; stops at the first failure. */
typedef int (*item_visitor)(PyObject *item, Py_ssize_t index, void *context);

static int visit_items(PyObject *values, item_visitor each, void *context)
{
    if (PyList_Check(values) || PyTuple_Check(values)) {
        int is_list = PyList_Check(values);
        /* A visitor calls no Python code, so the list cannot change size. */
        Py_ssize_t count = is_list ? PyList_Size(values) : PyTuple_Size(values);
        for (Py_ssize_t i = 0; i < count; ++i) {
            /* Both calls lend the item without a new reference. It stays alive during the visit
               because the list or tuple holds it and the visitor runs nothing that could change
               the list. */
            PyObject *item = is_list ? PyList_GetItem(values, i) : PyTuple_GetItem(values, i);
            if (item == NULL || each(item, i, context) < 0)
                return -1;
        }
        return 0;
    }
    PyObject *iterator = PyObject_GetIter(values);
    if (iterator == NULL)
        return -1;
    PyObject *item;
    Py_ssize_t i = 0;
    int result = 0;
    while ((item = PyIter_Next(iterator)) != NULL) {
        /* An iterator gives a new reference for each item, so it is released as soon as the
           visitor is done with it. A visitor that wants to keep something has to hold its own
           reference or copy the data. */
        result = each(item, i++, context);
        Py_DECREF(item);
        if (result < 0)
            break;
    }
    Py_DECREF(iterator);
    /* PyIter_Next returns NULL both at the end and when the iterator raised, and only the
       exception tells them apart. */
    if (result < 0 || PyErr_Occurred())
        return -1;
    return 0;
}

/* A growing buffer of fixed-size records. */
typedef struct {
    char *data;
    size_t size;
    size_t capacity;
} records;

/* Returns room for one more record at the end. Growing may move the whole buffer, so the pointer
   must be used before the next call. On failure the old buffer is still whole and the caller frees
   it. */
static void *records_add(records *r, size_t size)
{
    if (r->size + size > r->capacity) {
        /* Starts at 1024 bytes and doubles, so adding many records costs few moves. With records
           of 24 bytes, 42 fill 1008 bytes; the next needs 1032 and the capacity becomes 2048. */
        size_t capacity = r->capacity ? r->capacity * 2 : 1024;
        while (capacity < r->size + size)
            capacity *= 2;
        char *data = PyMem_Realloc(r->data, capacity);
        if (data == NULL) {
            PyErr_NoMemory();
            return NULL;
        }
        r->data = data;
        r->capacity = capacity;
    }
    void *place = r->data + r->size;
    r->size += size;
    return place;
}

/* The text_from of a column: a missing value gives an empty text and 0, which the visitors pass to
   the library like any other, so the output keeps one entry for each value. */
static int item_text(PyObject *item, Py_ssize_t index, text *t)
{
    int found = text_from(item, t, "an item", SURROGATE_REPLACED);
    /* Only a TypeError is worded again with the item's number, which counts from 0. Other
       failures, such as running out of memory, keep their own exception. */
    if (found < 0 && PyErr_ExceptionMatches(PyExc_TypeError)) {
        /* The item's place is written only when there is a fault to name. */
        char what[48];
        PyOS_snprintf(what, sizeof what, "item %zd", index);
        PyErr_Clear();
        wrong_type(what, "str, bytes or None", item);
    }
    return found;
}

static int is_valid_item(PyObject *item, Py_ssize_t index, void *context)
{
    text t;
    if (item_text(item, index, &t) < 0)
        return -1;
    /* The place is reserved before the text is judged, and the text is released on both paths,
       which is why the result is decided only in the last line. */
    unsigned char *verdict = records_add(context, 1);
    if (verdict != NULL)
        *verdict = (unsigned char)varnolt_is_valid(t.data, (size_t)t.size);
    text_release(&t);
    return verdict == NULL ? -1 : 0;
}

static PyObject *records_to_bytes(records *r)
{
    /* An empty column never allocates, so data may be NULL while size is 0, and an empty string
       stands in for it. The buffer is freed whether or not the bytes could be made, so the caller
       must not touch it again. */
    PyObject *bytes = PyBytes_FromStringAndSize(r->data ? r->data : "", (Py_ssize_t)r->size);
    PyMem_Free(r->data);
    return bytes;
}

/* is_valid_column(values) -> bytes of 0 and 1, one for each value. */
static PyObject *py_is_valid_column(PyObject *module, PyObject *values)
{
    (void)module;
    records verdicts = {NULL, 0, 0};
    if (visit_items(values, is_valid_item, &verdicts) < 0) {
        /* visit_items leaves the buffer alone on failure, and what was gathered before the bad
           item is thrown away: a column gives all its results or an exception. */
        PyMem_Free(verdicts.data);
        return NULL;
    }
    return records_to_bytes(&verdicts);
}

/* One reading of a column, as read_column lays it out: the fields of
 * varnolt_reading that a table shows, at fixed offsets. */
typedef struct {
    /* The widest field comes first so that no gap is needed before it. The sizes are 4 for the
       position, 6 for the small codes, 1 for the letter, 10 for the number and 3 of padding, which
       makes 24, a multiple of 4, so records follow one another without hidden bytes. */
    int32_t position;
    int8_t valid, reason, kind, category, gender, expected_check_digit;
    char region_letter;
    char number[VARNOLT_NUMBER_SIZE - 1];
    char padding[3];
} column_reading;

/* column_layout() -> (size, ((name, NumPy format, offset), ...)): the
 * record of read_column, told to the Python face rather than typed again
 * there. */
static PyObject *py_column_layout(PyObject *module, PyObject *unused)
{
    (void)module;
    (void)unused;
    /* Each triple takes its offset from the struct itself, but the widths in the format strings
       are typed by hand: a field that changes its size or is added must be changed here too,
       together with the number of (ssn) groups. */
    return Py_BuildValue(
        "(n((ssn)(ssn)(ssn)(ssn)(ssn)(ssn)(ssn)(ssn)(ssn)(ssn)))", (Py_ssize_t)sizeof(column_reading),
        "position", "=i4", (Py_ssize_t)offsetof(column_reading, position),
        "valid", "i1", (Py_ssize_t)offsetof(column_reading, valid),
        "reason", "i1", (Py_ssize_t)offsetof(column_reading, reason),
        "kind", "i1", (Py_ssize_t)offsetof(column_reading, kind),
        "category", "i1", (Py_ssize_t)offsetof(column_reading, category),
        "gender", "i1", (Py_ssize_t)offsetof(column_reading, gender),
        "expected_check_digit", "i1", (Py_ssize_t)offsetof(column_reading, expected_check_digit),
        "region", "u1", (Py_ssize_t)offsetof(column_reading, region_letter),
        "number", "S10", (Py_ssize_t)offsetof(column_reading, number),
        "padding", "V3", (Py_ssize_t)offsetof(column_reading, padding));
}

/* Reads one value into a record of numbers, with no Python object made for it. Codes stay the
   library's integers, which the tables of code_tables() turn into names. */
static int read_item(PyObject *item, Py_ssize_t index, void *context)
{
    text t;
    if (item_text(item, index, &t) < 0)
        return -1;
    varnolt_reading r;
    memset(&r, 0, sizeof r);
    r.struct_size = sizeof r;
    int status = varnolt_read(t.data, (size_t)t.size, &r);
    text_release(&t);
    if (status != VARNOLT_OK) {
        status_error(status);
        return -1;
    }
    column_reading *out = records_add(context, sizeof *out);
    if (out == NULL)
        return -1;
    /* Zeroes the padding and the number, so that the bytes handed to Python hold nothing left over
       in memory and a value that is not valid shows an empty number. */
    memset(out, 0, sizeof *out);
    /* The codes are narrowed to one byte each, which signed bytes hold for values from -128 to
       127; a negative check digit therefore stays negative. */
    out->position = r.position;
    out->valid = (int8_t)r.valid;
    out->reason = (int8_t)r.reason;
    out->kind = (int8_t)r.kind;
    out->category = (int8_t)r.category;
    out->gender = (int8_t)r.gender;
    out->expected_check_digit = (int8_t)r.expected_check_digit;
    out->region_letter = r.region_letter;
    if (r.valid)
        memcpy(out->number, r.number, sizeof out->number);
    return 0;
}

/* read_column(values) -> bytes of one column_reading for each value, in
 * the layout column_layout() tells. */
static PyObject *py_read_column(PyObject *module, PyObject *values)
{
    (void)module;
    records readings = {NULL, 0, 0};
    if (visit_items(values, read_item, &readings) < 0) {
        PyMem_Free(readings.data);
        return NULL;
    }
    return records_to_bytes(&readings);
}

/* The context for read_list_item, which needs the state for the types and names as well as the
   list to extend. Both are borrowed from py_read_list for the length of the visit. */
typedef struct {
    module_state *state;
    PyObject *list;
} reading_list;

static int read_list_item(PyObject *item, Py_ssize_t index, void *context)
{
    reading_list *readings = context;
    text t;
    if (item_text(item, index, &t) < 0)
        return -1;
    varnolt_reading r;
    memset(&r, 0, sizeof r);
    r.struct_size = sizeof r;
    int status = varnolt_read(t.data, (size_t)t.size, &r);
    text_release(&t);
    if (status != VARNOLT_OK) {
        status_error(status);
        return -1;
    }
    PyObject *reading = reading_from(readings->state, &r);
    if (reading == NULL)
        return -1;
    /* The list takes its own reference, so the one made here is released whether or not the append
       worked. The result of the append, 0 or -1, is just what a visitor returns. */
    int appended = PyList_Append(readings->list, reading);
    Py_DECREF(reading);
    return appended;
}

/* read_list(values) -> a list of Reading, one for each value. */
static PyObject *py_read_list(PyObject *module, PyObject *values)
{
    reading_list readings = {state_of(module), PyList_New(0)};
    if (readings.list == NULL)
        return NULL;
    if (visit_items(values, read_list_item, &readings) < 0) {
        Py_DECREF(readings.list);
        return NULL;
    }
    return readings.list;
}

/* is_valid_fixed(data, width, ucs4) -> bytes of 0 and 1: NumPy's fixed-width
 * strings as they lie in memory, UCS-4 (dtype 'U') or bytes (dtype 'S'),
 * each padded with NULs that are no part of it. */
static PyObject *py_is_valid_fixed(PyObject *module, PyObject *args)
{
    (void)module;
    const char *data;
    Py_ssize_t size, width;
    int ucs4;
    if (!PyArg_ParseTuple(args, "y#np:is_valid_fixed", &data, &size, &width, &ucs4))
        return NULL;
    Py_ssize_t unit = ucs4 ? 4 : 1;
    /* A width below 1 is refused first, so the remainders after it cannot divide by zero. For
       UCS-4 the width is in bytes and must be a multiple of 4: NumPy's 'U10' comes with a width of
       40. */
    if (width <= 0 || width % unit != 0 || size % width != 0) {
        PyErr_Format(PyExc_ValueError, "%zd bytes are no whole number of items of %zd bytes", size, width);
        return NULL;
    }
    Py_ssize_t count = size / width;
    /* Made without content and written through out before anyone else can see it, which is the one
       time a bytes object may be changed. Each of the count bytes is set by the loop. */
    PyObject *verdicts = PyBytes_FromStringAndSize(NULL, count);
    if (verdicts == NULL)
        return NULL;
    char *out = PyBytes_AsString(verdicts);
    /* One buffer serves all the items. An item of width bytes holds width / 4 code points, and
       each needs at most four bytes in UTF-8, so the encoded text always fits. */
    char *utf8 = ucs4 ? PyMem_Malloc((size_t)width) : NULL;
    if (ucs4 && utf8 == NULL) {
        Py_DECREF(verdicts);
        return PyErr_NoMemory();
    }
    for (Py_ssize_t i = 0; i < count; ++i) {
        const char *item = data + i * width;
        Py_ssize_t length = width / unit;
        if (ucs4) {
            Py_UCS4 points[SMALL_TEXT];
            const Py_UCS4 *source = (const Py_UCS4 *)(const void *)item;
            /* The items of a bytes object need not be aligned for UCS4. */
            while (length > 0) {
                Py_UCS4 last;
                memcpy(&last, item + (length - 1) * 4, 4);
                if (last != 0)
                    break;
                --length;
            }
            Py_ssize_t written = 0;
            /* Copies up to 64 code points at a time to the aligned array and encodes them behind
               the part already written. An item of 100 characters goes in runs of 64 and 36. Each
               code point is encoded by itself, so where a run ends makes no difference. */
            for (Py_ssize_t done = 0; done < length; done += SMALL_TEXT) {
                Py_ssize_t n = length - done < SMALL_TEXT ? length - done : SMALL_TEXT;
                memcpy(points, (const char *)(source + done), (size_t)n * 4);
                written += encode_utf8(points, n, utf8 + written, SURROGATE_REPLACED);
            }
            out[i] = (char)varnolt_is_valid(utf8, (size_t)written);
        } else {
            /* Bytes need no conversion: the end is found the same way and the item is judged where
               it lies. */
            while (length > 0 && item[length - 1] == '\0')
                --length;
            out[i] = (char)varnolt_is_valid(item, (size_t)length);
        }
    }
    PyMem_Free(utf8);
    return verdicts;
}

/* --- regions and lines -------------------------------------------------- */

static PyStructSequence_Field region_fields[] = {
    {"letter", "The region's letter, 'A' to 'Z'."},
    {"code", "The two digits the letter stands for in the check-digit sum, such as '10'."},
    {"name", "The region's Chinese name, such as '台北市'."},
    {"label", "The desktop window's list text, such as '台北市(A)': a reading's region."},
    {NULL, NULL},
};

/* All four fields show in the tuple, in the order in which make_regions fills them. */
static PyStructSequence_Desc region_desc = {
    "varnolt.Region", "A region of household registration: regions() lists them in the window's order.",
    region_fields, 4,
};

static PyStructSequence_Field line_fields[] = {
    {"line", "The 1-based line number, blank lines counted."},
    {"input", "The line's text with the blanks around it trimmed, cut when the line was too long."},
    {"cut", "True when the line was longer than its kept input."},
    {"reading", "The line's Reading."},
    {"record", "The library's result for the line, as bytes: what to_csv() and to_json() hand back to it."},
    {"type", "The type the line was judged as, such as 'business_number', in a check by type; None when no\n"
             "type is known, and in a check of IDs."},
    {"only_since_2023", "In a check by type, True for a valid business number that the rule before 2023\n"
                        "refuses, else False; None in a check of IDs."},
    {NULL, NULL},
};

/* The record and the type fields are kept out of the tuple, so that a
 * Line still unpacks and compares by what it shows, as it did before
 * lists were checked by type. */
static PyStructSequence_Desc line_desc = {
    "varnolt.Line", "A non-blank line of a list, as read_lines() reads it.", line_fields, 4,
};

/* These indexes follow the order of line_fields and must move with it. The record and
   only_since_2023 lie beyond the four visible fields, so Python code reaches them by name and the
   C code by these numbers. */
#define LINE_FIELD_COUNT 7
#define LINE_RECORD 4
#define LINE_SINCE_2023 6

/* A list being checked in pieces: the library's state, and the module
 * whose state makes the readings (a type of the stable ABI of 3.9 cannot
 * find its module by itself). */
typedef struct {
    /* A checker keeps its module alive, and through it the state with the types and names that its
       Lines need, even when Python code has dropped the module. */
    PyObject_HEAD
    varnolt_lines *lines;
    PyObject *module;
    int typed; /* checked by a type, so its Lines carry one */
    unsigned long long given; /* bytes given since the state was new or finished */
} CheckerObject;

/* The library's state goes first, then the module, then the object's memory and last the type. The
   module may still be NULL if new_lines() failed before setting it, which Py_CLEAR accepts. */
static void checker_dealloc(PyObject *self)
{
    PyTypeObject *type = Py_TYPE(self);
    CheckerObject *checker = (CheckerObject *)self;
    varnolt_lines_free(checker->lines);
    Py_CLEAR(checker->module);
    freefunc free_object = (freefunc)PyType_GetSlot(type, Py_tp_free);
    free_object(self);
    Py_DECREF(type);
}

/* Makes one Line from the library's result. The result is also stored whole as bytes, so that
   format_lines() can later give the library exactly what it produced without reading the text
   again. */
static PyObject *line_from(module_state *state, const varnolt_line *l, int typed, const char *input, size_t length)
{
    /* The verdict fields are copied into a reading so that reading_from can be used unchanged. The
       struct is not passed to the library, so its size field stays 0. */
    varnolt_reading r;
    memset(&r, 0, sizeof r);
    r.valid = l->valid;
    r.reason = l->reason;
    r.position = l->position;
    r.kind = l->kind;
    r.category = l->category;
    r.gender = l->gender;
    r.expected_check_digit = l->expected_check_digit;
    r.region_letter = l->region_letter;
    memcpy(r.number, l->number, sizeof r.number);
    PyObject *line = PyStructSequence_New(TYPE(state->line_type));
    if (line == NULL)
        return NULL;
    /* All items are made before any is checked. One that fails leaves NULL in its place, and the
       loop below hands over the others so that dropping the line releases them. */
    PyObject *items[LINE_FIELD_COUNT] = {
        PyLong_FromUnsignedLongLong(l->line),
        /* The kept text as it was given: broken UTF-8 stays, escaped. */
        PyUnicode_DecodeUTF8(input, (Py_ssize_t)length, "surrogateescape"),
        PyBool_FromLong(l->cut),
        reading_from(state, &r),
        PyBytes_FromStringAndSize((const char *)l, (Py_ssize_t)sizeof *l),
        typed ? field(state->types, TYPE_COUNT, l->type) : (Py_INCREF(Py_None), Py_None),
        typed ? PyBool_FromLong(l->only_since_2023) : (Py_INCREF(Py_None), Py_None),
    };
    int failed = 0;
    for (int i = 0; i < LINE_FIELD_COUNT; ++i) {
        if (items[i] == NULL)
            failed = 1;
        else
            PyStructSequence_SetItem(line, i, items[i]);
    }
    if (failed) {
        Py_DECREF(line);
        return NULL;
    }
    return line;
}

#define RESULTS_AT_ONCE 256

/* Turns the results of one call into Lines at the end of list. */
static int append_lines(CheckerObject *checker, const varnolt_line *results, size_t written, const char *piece,
                        unsigned long long piece_start, PyObject *list)
{
    module_state *state = state_of(checker->module);
    for (size_t i = 0; i < written; ++i) {
        const char *input;
        size_t length = results[i].input_length;
        /* Starts are counted from the beginning of the list and not of the piece. If the piece
           begins at byte 100, a start of 120 lies 20 bytes into it, while a start of 90 belongs to
           a line begun in an earlier piece, whose text the library has carried over and gives back
           with its length. */
        if (results[i].input_start < piece_start) {
            input = varnolt_lines_carried(checker->lines, &length);
            if (input == NULL) {
                input = "";
                length = 0;
            }
        } else {
            input = piece + (results[i].input_start - piece_start);
        }
        PyObject *line = line_from(state, &results[i], checker->typed, input, length);
        /* The list holds its own reference after the append, so the line is released on both
           paths. On failure the Lines already added stay in the list, which the caller drops. */
        if (line == NULL || PyList_Append(list, line) < 0) {
            Py_XDECREF(line);
            return -1;
        }
        Py_DECREF(line);
    }
    return 0;
}

static PyObject *lines_error(int status)
{
    /* One status is explained by what the user can do about it; the others use the library's own
       message. */
    if (status == VARNOLT_UTF16_TEXT) {
        PyErr_SetString(PyExc_ValueError, "the list begins with a UTF-16 byte-order mark: decode it first");
        return NULL;
    }
    return status_error(status);
}

/* feed(text) -> list of Line: the lines that end in this piece. */
static PyObject *checker_feed(PyObject *self, PyObject *argument)
{
    CheckerObject *checker = (CheckerObject *)self;
    text t;
    if (single_text(argument, &t, "text", SURROGATE_REPLACED) < 0)
        return NULL;
    PyObject *list = PyList_New(0);
    /* Room for 256 results on the stack. A piece with more lines than that is worked through in
       several rounds: 600 lines need at least three. */
    varnolt_line results[RESULTS_AT_ONCE];
    const char *piece = t.data;
    size_t left = (size_t)t.size;
    while (list != NULL) {
        size_t consumed = 0, written = 0;
        int status = varnolt_lines_check(checker->lines, piece, left, &consumed, results, sizeof results[0],
                                         RESULTS_AT_ONCE, &written);
        if (status != VARNOLT_OK) {
            lines_error(status);
            Py_CLEAR(list);
            break;
        }
        /* Taken before the consumed bytes are added, because the starts in these results are
           measured against the place where this call's piece began. */
        unsigned long long piece_start = checker->given;
        /* The Lines are made before the next call to the library, while the results and the
           carried text are still those of this call. */
        if (append_lines(checker, results, written, piece, piece_start, list) < 0)
            Py_CLEAR(list);
        /* The count, the pointer and the remainder move together, so that given is always the
           offset of piece in the whole list and the next round measures its starts correctly. */
        checker->given += consumed;
        piece += consumed;
        left -= consumed;
        /* The library stops early only with its results full; a call that
         * neither used nor wrote anything would never end the loop. */
        if (left == 0 || (consumed == 0 && written == 0))
            break;
    }
    text_release(&t);
    return list;
}

/* finish() -> list of Line: the last line when it has no line end. */
static PyObject *checker_finish(PyObject *self, PyObject *unused)
{
    (void)unused;
    CheckerObject *checker = (CheckerObject *)self;
    /* There can be at most one line without a line end, so there is room for one result. If the
       list ended with a line end, nothing is written and the returned list is empty. */
    varnolt_line results[1];
    size_t written = 0;
    int status = varnolt_lines_finish(checker->lines, results, sizeof results[0], 1, &written);
    if (status != VARNOLT_OK)
        return lines_error(status);
    PyObject *list = PyList_New(0);
    /* The piece is empty and begins where the input ended, so a last line that began in an earlier
       piece is found through the carried text. */
    if (list != NULL && append_lines(checker, results, written, "", checker->given, list) < 0)
        Py_CLEAR(list);
    /* The next list counts its offsets from 0 again, so the same checker can be fed anew after
       finish(). */
    checker->given = 0;
    return list;
}

static PyMethodDef checker_methods[] = {
    {"feed", checker_feed, METH_O, "feed(text) -> list of Line: the lines that end in this piece"},
    {"finish", checker_finish, METH_NOARGS, "finish() -> list of Line: the last line, when it has no line end"},
    {NULL, NULL, 0, NULL},
};

static PyType_Slot checker_slots[] = {
    {Py_tp_doc, (void *)"A list checked in pieces of any size; made by new_lines()."},
    {Py_tp_dealloc, (void *)checker_dealloc},
    {Py_tp_methods, checker_methods},
    {0, NULL},
};

/* The type is made for each module but not added to it by name, so Python code gets a checker from
   new_lines() and not by calling a type it imports. */
static PyType_Spec checker_type_def = {
    "varnolt._varnolt.LineChecker",
    sizeof(CheckerObject),
    0,
    Py_TPFLAGS_DEFAULT,
    checker_slots,
};

/* new_lines(type) -> LineChecker, type a CHECK_TYPE_ constant. */
static PyObject *py_new_lines(PyObject *module, PyObject *argument)
{
    int type = PyLong_AsLong(argument);
    /* -1 is also a possible value, so only an exception tells that the conversion failed. A number
       that is no known type is left to the library, whose status is raised below. */
    if (type == -1 && PyErr_Occurred())
        return NULL;
    module_state *state = state_of(module);
    allocfunc alloc = (allocfunc)PyType_GetSlot(TYPE(state->checker_type), Py_tp_alloc);
    CheckerObject *checker = (CheckerObject *)alloc(TYPE(state->checker_type), 0);
    if (checker == NULL)
        return NULL;
    checker->lines = varnolt_lines_new();
    if (checker->lines == NULL) {
        /* From here on the checker owns what it has been given, and dropping it cleans up. Fields
           not yet set are NULL from the zeroed allocation. */
        Py_DECREF(checker);
        return PyErr_NoMemory();
    }
    int status = varnolt_lines_set_type(checker->lines, type);
    if (status != VARNOLT_OK) {
        Py_DECREF(checker);
        return status_error(status);
    }
    /* Anything but a check of IDs counts as typed, the automatic choice included. It decides
       whether a Line carries a type and a bool or None in those two places, and report_line later
       tells the kinds of Lines apart by that. */
    checker->typed = type != VARNOLT_CHECK_TYPE_ID;
    Py_INCREF(module);
    checker->module = module;
    checker->given = 0;
    return (PyObject *)checker;
}

/* --- the companion's reports -------------------------------------------- */

/* A report's text grows here, then becomes one str. */
typedef struct {
    char *data;
    size_t size;
    size_t capacity;
} report_buffer;

static int report_reserve(report_buffer *b, size_t more)
{
    /* Asks for strictly more room than needed, so that at least one byte is left over. With a
       capacity of 4096, a size of 4000 and 96 more wanted, 96 > 96 is false and the buffer doubles
       to 8192. */
    if (b->capacity - b->size > more)
        return 0;
    size_t capacity = b->capacity ? b->capacity : 4096;
    while (capacity - b->size <= more)
        capacity *= 2;
    /* A failed realloc leaves the old block valid, and b still points to it, so the caller can
       free it as usual. A successful one may move the data, so pointers into it must be taken
       again. */
    char *data = PyMem_Realloc(b->data, capacity);
    if (data == NULL) {
        PyErr_NoMemory();
        return -1;
    }
    b->data = data;
    b->capacity = capacity;
    return 0;
}

/* The report's bytes as a str; they are UTF-8, and surrogateescape keeps
 * any byte the library left as it was. */
static PyObject *report_str(report_buffer *b)
{
    /* Nothing was ever reserved for a report without lines, so an empty string stands in for the
       NULL pointer. The buffer is freed even when decoding fails, so no caller frees it after
       this. */
    PyObject *result = PyUnicode_DecodeUTF8(b->data ? b->data : "", (Py_ssize_t)b->size, "surrogateescape");
    PyMem_Free(b->data);
    return result;
}

/* format_heading(format, flags) -> str */
static PyObject *py_format_heading(PyObject *module, PyObject *args)
{
    (void)module;
    int format;
    unsigned int flags;
    if (!PyArg_ParseTuple(args, "iI:format_heading", &format, &flags))
        return NULL;
    size_t needed = 0;
    /* The first call offers no buffer and learns only the length. Too small a buffer is then the
       normal answer, while any other failure is a real one, such as an option the library refuses. */
    int status = varnolt_format_heading_with(format, flags, NULL, 0, &needed);
    if (status != VARNOLT_OK && status != VARNOLT_BUFFER_TOO_SMALL)
        return status_error(status);
    report_buffer b = {NULL, 0, 0};
    if (report_reserve(&b, needed + 1) < 0)
        return NULL;
    status = varnolt_format_heading_with(format, flags, b.data, b.capacity, &needed);
    if (status != VARNOLT_OK) {
        PyMem_Free(b.data);
        return status_error(status);
    }
    /* The size is set only after the text has been written, and it leaves out the end mark for
       which the extra byte was reserved. */
    b.size = needed;
    return report_str(&b);
}

/* Appends one Line's report to b. *typed is -1 until the first Line
 * tells whether the report is of a check by type; every later one must
 * agree, as one report has one heading. */
static int report_line(module_state *state, report_buffer *b, int format, unsigned flags, PyObject *item,
                       const char *file, size_t file_length, int *typed)
{
    if (!PyObject_TypeCheck(item, TYPE(state->line_type))) {
        PyErr_Format(PyExc_TypeError, "a report is of Lines from read_lines(), not %R", (PyObject *)Py_TYPE(item));
        return -1;
    }
    /* In a typed check this field is a bool on every Line, False included, and in a check of IDs
       it is None, so the comparison with None tells the two apart. */
    int line_typed = PyStructSequence_GetItem(item, LINE_SINCE_2023) != Py_None;
    if (*typed < 0) {
        *typed = line_typed;
    } else if (*typed != line_typed) {
        PyErr_SetString(PyExc_ValueError,
                        "a report is of one check: Lines read by type and Lines read as IDs cannot share it");
        return -1;
    }
    if (line_typed)
        flags |= VARNOLT_FORMAT_TYPE;
    PyObject *record = PyStructSequence_GetItem(item, LINE_RECORD);
    /* A Line can also be made in Python with any values, so the record is checked for its type and
       its exact size before it is copied into a struct. */
    if (record == NULL || !PyBytes_Check(record) || PyBytes_Size(record) != (Py_ssize_t)sizeof(varnolt_line)) {
        PyErr_SetString(PyExc_ValueError, "this Line has no result of the library: take it from read_lines()");
        return -1;
    }
    varnolt_line line;
    /* Copied rather than pointed to, because the bytes of a Python object need not be aligned for
       the struct. */
    memcpy(&line, PyBytes_AsString(record), sizeof line);
    /* Undoes the decoding of line_from: a byte that was not UTF-8 became an escaped surrogate
       there and becomes the same byte again here. */
    PyObject *input = PyUnicode_AsEncodedString(PyStructSequence_GetItem(item, 1), "utf-8", "surrogateescape");
    if (input == NULL)
        return -1;
    const char *input_data = PyBytes_AsString(input);
    size_t input_length = (size_t)PyBytes_Size(input);
    size_t needed = 0;
    /* The line is first tried in the room that is left, which mostly suffices, so most lines are
       formatted once. The very first has no buffer at all and so goes through the branch below. */
    int status = varnolt_format_line(format, flags, &line, file, file_length, input_data, input_length,
                                     b->data ? b->data + b->size : NULL, b->capacity - b->size, &needed);
    if (status == VARNOLT_BUFFER_TOO_SMALL) {
        /* needed tells how much the line takes, and one more byte is asked for its end. b->data
           has to be read again in the second call because growing may have moved it. */
        if (report_reserve(b, needed + 1) < 0) {
            Py_DECREF(input);
            return -1;
        }
        status = varnolt_format_line(format, flags, &line, file, file_length, input_data, input_length,
                                     b->data + b->size, b->capacity - b->size, &needed);
    }
    Py_DECREF(input);
    if (status != VARNOLT_OK) {
        status_error(status);
        return -1;
    }
    /* Only now does the line count as part of the report. After a failure the size is unchanged,
       so no half line is taken in. */
    b->size += needed;
    return 0;
}

/* format_lines(lines, file, format, flags) -> (str, typed): the report of
 * every Line, without the heading, and whether they were read by type,
 * which the heading must follow (False for no Lines). */
static PyObject *py_format_lines(PyObject *module, PyObject *args)
{
    PyObject *lines, *file_object;
    int format;
    unsigned int flags;
    if (!PyArg_ParseTuple(args, "OUiI:format_lines", &lines, &file_object, &format, &flags))
        return NULL;
    /* The file name gets the same treatment as the input, so a name that Python decoded with
       escaped bytes reaches the report with its original ones. It is encoded once for all lines. */
    PyObject *file = PyUnicode_AsEncodedString(file_object, "utf-8", "surrogateescape");
    if (file == NULL)
        return NULL;
    PyObject *iterator = PyObject_GetIter(lines);
    if (iterator == NULL) {
        Py_DECREF(file);
        return NULL;
    }
    module_state *state = state_of(module);
    report_buffer b = {NULL, 0, 0};
    PyObject *item;
    int failed = 0, typed = -1;
    /* The test of failed comes first, so no further item is fetched, and left unreleased, after an
       error. */
    while (!failed && (item = PyIter_Next(iterator)) != NULL) {
        failed = report_line(state, &b, format, flags, item, PyBytes_AsString(file), (size_t)PyBytes_Size(file),
                             &typed);
        Py_DECREF(item);
    }
    Py_DECREF(iterator);
    Py_DECREF(file);
    /* The loop also ends when the iterator itself raised, which shows only as a pending exception. */
    if (failed || PyErr_Occurred()) {
        PyMem_Free(b.data);
        return NULL;
    }
    /* The N code takes over the new str, and if that is NULL the exception from decoding is passed
       on. typed is still -1 when there were no Lines, so the test for more than 0 makes that
       False. */
    return Py_BuildValue("(NO)", report_str(&b), typed > 0 ? Py_True : Py_False);
}

/* The comparisons run in order and stop at the first that fails, leaving its exception set. Each
   type is stored in the state as it is made, so those before the failure are released with the
   module. The checker's type gets no name in the module. */
static int make_types(PyObject *module, module_state *state)
{
    return keep_type(module, &state->reading_type, PyType_FromSpec(&reading_type_def), "Reading") < 0
        || keep_type(module, &state->business_type, PyType_FromSpec(&business_type_def), "BusinessReading") < 0
        || keep_type(module, &state->identity_type, PyType_FromSpec(&identity_type_def), "Identity") < 0
        || keep_type(module, &state->line_type, (PyObject *)PyStructSequence_NewType(&line_desc), "Line") < 0
        || keep_type(module, &state->region_type, (PyObject *)PyStructSequence_NewType(&region_desc), "Region") < 0
        || keep_type(module, &state->found_type, (PyObject *)PyStructSequence_NewType(&found_desc), "Found") < 0
        || keep_type(module, &state->checker_type, PyType_FromSpec(&checker_type_def), NULL) < 0
        ? -1 : 0;
}

static int make_regions(PyObject *module, module_state *state)
{
    (void)module;
    size_t count = varnolt_region_count();
    PyObject *list = PyTuple_New((Py_ssize_t)count);
    if (list == NULL)
        return -1;
    /* Stored in the state before it is filled, so that an error further on can simply return: the
       module's cleanup releases the tuple and the regions already in it. */
    state->region_list = list;
    for (size_t i = 0; i < count; ++i) {
        varnolt_region r = VARNOLT_REGION_INIT;
        int status = varnolt_region_at(i, &r);
        if (status != VARNOLT_OK) {
            status_error(status);
            return -1;
        }
        PyObject *region = PyStructSequence_New(TYPE(state->region_type));
        if (region == NULL)
            return -1;
        /* The tuple takes over the region while its fields are still empty, for the same reason.
           Nothing outside can see it before the import has finished. */
        PyTuple_SetItem(list, (Py_ssize_t)i, region);
        PyObject *items[4] = {
            PyUnicode_FromStringAndSize(&r.letter, 1),
            PyUnicode_FromString(r.code),
            PyUnicode_FromString(r.name),
            PyUnicode_FromString(r.list_text),
        };
        for (int j = 0; j < 4; ++j) {
            if (items[j] == NULL)
                return -1;
            PyStructSequence_SetItem(region, j, items[j]);
        }
        /* The test keeps the index within the 26 entries. The label is kept a second time here
           under its letter, so that a reading finds its region without a search. */
        if (r.letter >= 'A' && r.letter <= 'Z') {
            PyObject *old = state->regions[r.letter - 'A'];
            /* PyStructSequence_SetItem has taken over the first reference, so the table needs one
               of its own. The old entry is released only after the new one is in place; it is
               None, or an earlier label if a letter came twice. */
            Py_INCREF(items[3]);
            state->regions[r.letter - 'A'] = items[3];
            Py_XDECREF(old);
        }
    }
    return 0;
}

static PyObject *py_regions(PyObject *module, PyObject *unused)
{
    (void)unused;
    PyObject *list = state_of(module)->region_list;
    /* The state keeps its reference and the caller gets another, so each call returns the same
       tuple. */
    Py_INCREF(list);
    return list;
}

/* code_tables() -> (reasons, kinds, categories, genders, regions): each a
 * tuple of the codes a reading carries, by the library's value, None for
 * none; regions by letter A to Z. */
static PyObject *tuple_of(PyObject **objects, int count)
{
    PyObject *tuple = PyTuple_New(count);
    if (tuple == NULL)
        return NULL;
    for (int i = 0; i < count; ++i) {
        /* The tuple owns its items separately from the state, so it remains usable after the
           module has been cleared. */
        Py_INCREF(objects[i]);
        PyTuple_SetItem(tuple, i, objects[i]);
    }
    return tuple;
}

static PyObject *py_code_tables(PyObject *module, PyObject *unused)
{
    (void)unused;
    module_state *state = state_of(module);
    /* Each N takes over a new tuple, and if any of them is NULL the whole result is NULL with that
       exception. The order of the five is what the caller unpacks, and a tuple's index is the
       number that read_column writes for the code. */
    return Py_BuildValue("(NNNNN)", tuple_of(state->reasons, REASON_COUNT), tuple_of(state->kinds, KIND_COUNT),
                         tuple_of(state->categories, CATEGORY_COUNT), tuple_of(state->genders, GENDER_COUNT),
                         tuple_of(state->regions, LETTER_COUNT));
}

/* --- the module --------------------------------------------------------- */

static PyMethodDef module_methods[] = {
    {"is_valid", py_is_valid, METH_O,
     "is_valid(text, /)\n--\n\n"
     "True when text (str or bytes) is a valid number.\n\n"
     "Blanks around it, small letters and the full-width forms of an input\n"
     "method are accepted. Never raises on a str or bytes; any other type\n"
     "is a TypeError."},
    {"read", py_read, METH_O,
     "read(text, /)\n--\n\n"
     "Reads text (str or bytes) strictly into a frozen Reading.\n\n"
     "A text that is not a number is still read: valid is False and reason\n"
     "names the first fault, with the codes of the companion's JSON\n"
     "(wrong_length, not_a_region_letter, second_character_not_allowed,\n"
     "not_a_digit, wrong_check_digit). A Reading is true when the number\n"
     "is valid."},
    {"complete", py_complete, METH_O,
     "complete(prefix, /)\n--\n\n"
     "The number that the first nine characters in prefix begin, with its\n"
     "check digit; ValueError when prefix is no such beginning."},
    {"generate", py_generate, METH_VARARGS, "generate(count, seed, regions, gender, kind, category, unique) -> list of str"},
    {"is_valid_business", py_is_valid_business, METH_O,
     "is_valid_business(text, /)\n--\n\n"
     "True when text (str or bytes) is a valid business number (統一編號)\n"
     "under the rule since 1 April 2023, which takes every number the older\n"
     "rule took. Blanks around it and full-width digits are accepted. Never\n"
     "raises on a str or bytes; any other type is a TypeError."},
    {"read_business", py_read_business, METH_O,
     "read_business(text, /)\n--\n\n"
     "Reads text (str or bytes) as a business number into a frozen\n"
     "BusinessReading: valid, the plain number, the first fault\n"
     "(wrong_length, not_a_digit with its position, wrong_check_sum) and\n"
     "only_since_2023, true for a valid number that a system still on the\n"
     "rule before 1 April 2023 refuses. True when the number is valid."},
    {"generate_business", py_generate_business, METH_VARARGS,
     "generate_business(count, seed, unique, old_rule) -> list of str"},
    {"identify", py_identify, METH_O,
     "identify(text, /)\n--\n\n"
     "Every type of number text (str or bytes) has the shape of, the likeliest\n"
     "first, as a list of Identity; empty when it has no known shape.\n\n"
     "Each Identity gives the type ('national_id', 'resident_certificate',\n"
     "'legacy_resident_certificate', 'business_number',\n"
     "'citizen_digital_certificate', 'mobile_barcode', 'donation_code',\n"
     "'mainland_residence_permit', 'mainland_identity_card') and what its\n"
     "check says: 'passes', 'fails', or 'no_check_digit' for a type that\n"
     "carries none. An 18-character mainland number is told as such, not as\n"
     "an ID of the wrong length."},
    {"find", (PyCFunction)(void (*)(void))py_find, METH_VARARGS | METH_KEYWORDS,
     "find(text, /, *, valid_only=False)\n--\n\n"
     "Every number in text (str or bytes) as a list of Found, in order: a\n"
     "region letter, 1, 2, 8, 9 or A to D and eight digits, ASCII or\n"
     "full-width, standing as a word of its own, whatever its check digit;\n"
     "valid_only=True keeps only those whose check digit holds. start and\n"
     "end index the text as given: characters of a str, bytes of bytes."},
    {"mask", (PyCFunction)(void (*)(void))py_mask, METH_VARARGS | METH_KEYWORDS,
     "mask(text, /, *, keep_first=6, keep_last=0, valid_only=False)\n--\n\n"
     "text (str or bytes, given back as it came) with every number found\n"
     "as find() finds it masked and every other character as it was: all\n"
     "but the first keep_first and last keep_last characters become '*',\n"
     "or the full-width '＊' in a full-width number. The default hides the\n"
     "last four, A12345****. A number whose check digit fails is masked too\n"
     "unless valid_only=True. Masking hides numbers from readers' eyes;\n"
     "the six characters left can still be matched by someone who knows a\n"
     "few candidates."},
    {"pseudonymize", (PyCFunction)(void (*)(void))py_pseudonymize, METH_VARARGS | METH_KEYWORDS,
     "pseudonymize(text, key, /, *, keep_region=False, reverse=False, valid_only=False)\n--\n\n"
     "text (str or bytes, given back as it came) with every number replaced\n"
     "by its pseudonym under key, 16, 24 or 32 bytes (a key file's\n"
     "contents): the same pseudonyms as `varnolt-cli pseudonymize --key`.\n"
     "A pseudonym keeps the kind, the gender, a resident certificate's\n"
     "category and the forms of the characters, and keep_region=True keeps\n"
     "the region letter; a valid number gives a valid one, a wrong check\n"
     "digit stays wrong. reverse=True, with the same key and keep_region,\n"
     "gives the numbers back. Pseudonyms are valid numbers that may belong\n"
     "to real people: never use one as anyone's number."},
    {"is_valid_column", py_is_valid_column, METH_O, "is_valid_column(values) -> bytes"},
    {"is_valid_fixed", py_is_valid_fixed, METH_VARARGS, "is_valid_fixed(data, width, ucs4) -> bytes"},
    {"read_column", py_read_column, METH_O, "read_column(values) -> bytes"},
    {"read_list", py_read_list, METH_O, "read_list(values) -> list of Reading"},
    {"column_layout", py_column_layout, METH_NOARGS, "column_layout() -> (size, fields)"},
    {"code_tables", py_code_tables, METH_NOARGS, "code_tables() -> tuple of tuples"},
    {"regions", py_regions, METH_NOARGS, "regions() -> tuple of Region"},
    {"new_lines", py_new_lines, METH_O, "new_lines(type) -> LineChecker"},
    {"format_heading", py_format_heading, METH_VARARGS, "format_heading(format, flags) -> str"},
    {"format_lines", py_format_lines, METH_VARARGS, "format_lines(lines, file, format, flags) -> (str, typed)"},
    {NULL, NULL, 0, NULL},
};

/* With an exec slot the module object is made by Python and then passed to module_exec, so each
   interpreter that imports it gets its own state. */
static PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, (void *)module_exec},
    {0, NULL},
};

/* The size of the state makes Python allocate a zeroed module_state for each module object, and
   the last three functions let the collector follow and release what it holds. */
static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "varnolt._varnolt",
    "The C interface of libvarnolt; use the package varnolt.",
    sizeof(module_state),
    module_methods,
    module_slots,
    module_traverse,
    module_clear,
    module_free,
};

/* Returns the definition and not a module, which is how multi-phase initialisation begins. No type
   or string is made yet; that waits for module_exec. */
PyMODINIT_FUNC PyInit__varnolt(void)
{
    return PyModuleDef_Init(&module_def);
}
