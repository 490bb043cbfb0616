-- The tables of a Vantora database: the five that every database holds, then
-- those added later, which an older database gets when it is opened. Every
-- column holds text; dates and times are stored in the text forms the
-- screens write. Each column's line
-- follows a line that says what it holds and the caption it is shown under.
-- The companies the firm sells to: leads, prospects and clients.
CREATE TABLE COMPANY (
    -- the company's key, given at its first save: "0", the year minus 2000, "-", seven digits ("Company ID")
    ID TEXT,
    -- its name, upper-cased as typed; the lists' order ("Company Name:")
    CNAME TEXT,
    -- its address, which may hold line breaks ("Company Address:")
    CADD TEXT,
    -- its telephone; a number that begins with a letter is emptied ("Telephone No.:")
    CTEL TEXT,
    -- its fax number, by the same rule ("Fax No.:")
    CFAX TEXT,
    -- its web site ("Website:")
    CWEB TEXT,
    -- its e-mail address ("E-Mail Address:" of the company's contact information)
    CMAIL TEXT,
    -- the contact person, whom the firm deals with ("Name of Contact Person:")
    PNAME TEXT,
    -- that person's position in the company ("Company Position:")
    PPOS TEXT,
    -- that person's telephone, by the rule of CTEL ("Contact No.:")
    PTEL TEXT,
    -- that person's e-mail address ("E-Mail Address:" of the contact person)
    PMAIL TEXT,
    -- the company's trade; a sale stores its type of service here ("Industry:")
    CIND TEXT,
    -- the firm's business unit that sells to it, one of Company/BusinessUnits or typed ("Type of Business Unit:")
    CTBU TEXT,
    -- LEAD, PROSPECT or CLIENT: where the company stands with the firm ("Account Type:")
    CACCT TEXT,
    -- a client's contract price ("Contract Price:")
    CCP TEXT,
    -- a client's project duration ("Project Duration:")
    CPD TEXT,
    -- the sales consultant's notes on the company ("Sale's Consultant Notes:")
    CSCN TEXT,
    -- the date of agreement, M/D/YY ("Date of Agreement:")
    LDATE TEXT
);
CREATE INDEX COMPANY_CNAME ON COMPANY (CNAME);
CREATE INDEX COMPANY_ID ON COMPANY (ID);
CREATE INDEX COMPANY_PNAME ON COMPANY (PNAME);
CREATE INDEX COMPANY_CACCT_CNAME ON COMPANY (CACCT, CNAME);
CREATE INDEX COMPANY_CTBU_CNAME ON COMPANY (CTBU, CNAME);
-- The sales records of clients ("Company Sales Information").
CREATE TABLE sales (
    -- the client's company ID (COMPANY.ID)
    ID TEXT,
    -- the client's name ("Company Name:")
    CNAME TEXT,
    -- the client's address ("Company Address:")
    CADD TEXT,
    -- the business unit that made the sale ("Type of Business Unit:")
    CTBU TEXT,
    -- the client's contact person ("Name of Contact Person:")
    PNAME TEXT,
    -- that person's position ("Company Position:")
    PPOS TEXT,
    -- the date of the sale's agreement, M/D/YY ("Date:")
    LDATE TEXT,
    -- the sale's contract price ("Contract Price:")
    AMOUNT TEXT,
    -- the sales consultant who made the sale ("Sales Consultant:")
    SC TEXT,
    -- the type of service sold ("Type of Service:")
    TOS TEXT
);
CREATE INDEX sales_CNAME ON sales (CNAME);
CREATE INDEX sales_ID ON sales (ID);
-- The users who may sign in.
CREATE TABLE sysusers (
    -- the user's name ("User Name:")
    UserName TEXT,
    -- the password's argon2id hash; in an older database the scrambled password ("Password:")
    UserPass TEXT,
    -- ADMINISTRATOR or ENCODER ("User Level Access:")
    UserLevel TEXT,
    -- 1 while the user is signed in, else 0
    State INTEGER NOT NULL DEFAULT 0
);
-- The user levels there are.
CREATE TABLE UserAccess (
    -- ADMINISTRATOR or ENCODER
    UserLevel TEXT
);
-- The session log: one row a session ("View System Logs").
CREATE TABLE log (
    -- the session's nine-digit key ("LOG KEY")
    "Key" TEXT,
    -- the day of the login, MM/dd/yyyy ("DATE")
    "Date" TEXT,
    -- the time of the login, HH:mm:ss ("LOGIN TIME")
    Login TEXT,
    -- the time of the logout; empty while the session is on, or when it died ("LOGOUT TIME")
    logout TEXT,
    -- who signed in ("USERNAME")
    "User" TEXT,
    -- at which level
    "Level" TEXT,
    -- the session's trail: the tags of the screens and commands used, the newest first ("ACCESSED FILES")
    module TEXT,
    -- "1" shown in the log browser, "0" deleted from it
    State TEXT,
    -- what a command adds to the row, such as IMPORT: 120 COMPANIES
    REMARKS TEXT
);
CREATE INDEX log_Key ON log ("Key");
CREATE INDEX log_Date ON log ("Date", Login);
-- Added later: a database without one of these tables gets it, with its
-- indexes, when it is opened (AddMissingTables).
-- The contact persons of a company; the primary one is the company's own
-- contact person (COMPANY.PNAME ...), kept in step with it.
CREATE TABLE CONTACTS (
    -- the contact's key, made when it is first stored
    CONTACTID TEXT,
    -- the company's ID
    ID TEXT,
    -- the contact's name ("Name:")
    PNAME TEXT,
    -- the contact's position in the company ("Position:")
    PPOS TEXT,
    -- the contact's telephone, by the rule of CTEL ("Telephone:")
    PTEL TEXT,
    -- the contact's e-mail address ("E-Mail:")
    PMAIL TEXT,
    -- notes on the contact ("Notes:")
    PNOTES TEXT,
    -- '1' for the company's primary contact, '0' for the others ("Primary")
    ISPRIMARY TEXT
);
CREATE INDEX CONTACTS_CONTACTID ON CONTACTS (CONTACTID);
CREATE INDEX CONTACTS_ID ON CONTACTS (ID, ISPRIMARY, PNAME);
CREATE INDEX CONTACTS_PNAME ON CONTACTS (PNAME);
-- What was done or is due for a company: calls, meetings, e-mails, tasks
-- and notes.
CREATE TABLE ACTIVITIES (
    -- the activity's key, made when it is added: the time in milliseconds, "-", a random part
    ACTID TEXT,
    -- the company's ID
    ID TEXT,
    -- the contact it is with (CONTACTS.CONTACTID), or empty ("Contact:")
    CONTACTID TEXT,
    -- CALL, MEETING, E-MAIL, TASK or NOTE ("Kind:")
    KIND TEXT,
    -- what it is about, upper-cased as typed ("Subject:")
    SUBJECT TEXT,
    -- notes on it ("Notes:")
    NOTES TEXT,
    -- when it is due, "yyyy-MM-dd HH:mm" or a date alone "yyyy-MM-dd"; empty for a note ("Due:")
    DUE TEXT,
    -- when it was done, "yyyy-MM-dd HH:mm"; empty while it is open ("Done")
    DONE TEXT,
    -- the user who does it ("Owner:")
    OWNER TEXT,
    -- the user who added it
    CREATEDBY TEXT,
    -- when it was added, "yyyy-MM-dd HH:mm:ss"
    CREATED TEXT
);
CREATE INDEX ACTIVITIES_ACTID ON ACTIVITIES (ACTID);
CREATE INDEX ACTIVITIES_ID ON ACTIVITIES (ID, CREATED, ACTID);
CREATE INDEX ACTIVITIES_OPEN ON ACTIVITIES (OWNER, DONE, DUE, ACTID);
-- The open activities in due order, of every owner (ACTIVITIES_OPEN: of
-- one). Only open rows: a planner that weighs the order of the table's rows
-- by an index's first column would otherwise take DONE (the same in nearly
-- every row) for rows stored in due order, and walk this index for one owner.
CREATE INDEX ACTIVITIES_OPEN_DUE ON ACTIVITIES (DUE, ACTID) WHERE DONE = '';
-- Deleted rows: each row as its columns and values (TROW), the rows of one
-- delete sharing TGROUP, the row the user chose marked by TMAIN = '1'; RID
-- and RNAME are its ID and company name; who deleted it and when.
CREATE TABLE TRASH (TGROUP TEXT, TMAIN TEXT, TTABLE TEXT, RID TEXT, RNAME TEXT, TROW TEXT, DUSER TEXT, DTIME TEXT);
CREATE INDEX TRASH_TGROUP ON TRASH (TGROUP);
CREATE INDEX TRASH_DTIME ON TRASH (DTIME);
CREATE INDEX TRASH_RID ON TRASH (RID);
-- A line per changed field: the table and ID of the record, the field, its
-- old and new value, who and when, the source of the change and the key
-- that the lines of one save or import share; HFIELD '*' is a whole record
-- stored (made, imported, restored). One index, so that a save writes few
-- pages more than it did without its lines; it holds a record's lines in
-- the order they were written, by the row ID with which its entries end
-- (a server's history numbers its lines in a column of its own, HLINE, and
-- indexes RID, HTIME and HLINE in its place).
CREATE TABLE HISTORY (HTABLE TEXT, RID TEXT, HFIELD TEXT, HOLD TEXT, HNEW TEXT, HUSER TEXT, HTIME TEXT, HSOURCE TEXT, HSAVE TEXT);
CREATE INDEX HISTORY_RID ON HISTORY (RID, HTIME);
-- The imports: key, file, counts, who and when; IUNDONE the time it was
-- undone, else empty.
CREATE TABLE IMPORTS (IKEY TEXT, IFILE TEXT, IROWS TEXT, ISKIPPED TEXT, IUSER TEXT, ITIME TEXT, IUNDONE TEXT);
CREATE INDEX IMPORTS_IKEY ON IMPORTS (IKEY);
CREATE INDEX IMPORTS_ITIME ON IMPORTS (ITIME);
-- The keys by which two companies are taken for the same firm, kept in step
-- with COMPANY by triggers (a company without an ID has none): the
-- normalised name, the telephone's last digits, the e-mail domain or web
-- host. A look-up of each is one index read.
CREATE TABLE COMPANY_KEYS (ID TEXT, NKEY TEXT, PKEY TEXT, DKEY TEXT);
CREATE INDEX COMPANY_KEYS_ID ON COMPANY_KEYS (ID);
CREATE INDEX COMPANY_KEYS_NKEY ON COMPANY_KEYS (NKEY, ID);
CREATE INDEX COMPANY_KEYS_PKEY ON COMPANY_KEYS (PKEY, ID);
CREATE INDEX COMPANY_KEYS_DKEY ON COMPANY_KEYS (DKEY, ID);
-- The groups that a user marked "not duplicates" in Find Duplicates: the
-- reason's key column, the key, the IDs of the group (sorted, joined by
-- ","), who marked it and when. A group that gains or loses a company is a
-- new group.
CREATE TABLE NOT_DUPLICATES (NKIND TEXT, NKEY TEXT, NIDS TEXT, NUSER TEXT, NTIME TEXT);
CREATE INDEX NOT_DUPLICATES_NKEY ON NOT_DUPLICATES (NKIND, NKEY);
